import { Field } from "../../ui/Field";
import { Select } from "../../ui/Select";

/** The shifts an operator may be set to; empty text is "Não definido". */
export const shifts = ["Manhã", "Tarde", "Noite", "Flexível"] as const;

/** "Turno padrão": the new-operator form's and the details editor's. */
export function ShiftField({ value, onChange }: { value: string; onChange(shift: string): void }) {
  return (
    <Field label="Turno padrão">
      <Select value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="">Não definido</option>
        {shifts.map((s) => (
          <option key={s} value={s}>
            {s}
          </option>
        ))}
      </Select>
    </Field>
  );
}
