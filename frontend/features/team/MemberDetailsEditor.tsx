import { useState } from "react";
import { colors } from "../../ui/colors";
import type { Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { fieldClass, inputStyle } from "../../ui/kitStyles";
import { hashPin } from "../../domain/pin";
import { ShiftField } from "./ShiftField";
import { figuresReadable, pinDigits } from "./teamView";
import { NumberInput } from "../../ui/NumberInput";
import { fieldText, readField } from "../../domain/money";


/** "Dados, limites e acesso" on a copy of the operator; a new PIN is optional. */
export function MemberDetailsEditor({
  operator,
  onSave,
  onCancel,
}: {
  operator: Operator;
  onSave(changes: Partial<Operator>): void;
  onCancel(): void;
}) {
  const [draft, setDraft] = useState({
    name: operator.name ?? "",
    phone: operator.phone ?? "",
    commission: fieldText(operator.commissionPct, "quantity"),
    discountLimit: fieldText(operator.discountLimitPct, "quantity"),
    target: fieldText(operator.salesTarget, "amount"),
    shift: operator.defaultShift ?? "",
    pin: "",
    notes: operator.notes ?? "",
  });
  const set = (patch: Partial<typeof draft>) => setDraft((d) => ({ ...d, ...patch }));
  const canSave = draft.name.trim() !== "" && !(draft.pin.length >= 1 && draft.pin.length <= 3) && figuresReadable(draft);

  const save = async () => {
    if (!canSave) return;
    const d = draft;
    const changes: Partial<Operator> = {
      name: d.name.trim(),
      phone: d.phone.trim(),
      active: operator.active,
      commissionPct: readField(d.commission, "quantity", operator.commissionPct),
      discountLimitPct: readField(d.discountLimit, "quantity", operator.discountLimitPct),
      salesTarget: readField(d.target, "amount", operator.salesTarget),
      defaultShift: d.shift,
      notes: d.notes.trim(),
    };
    onCancel();
    if (d.pin) changes.pin = await hashPin(d.pin);
    onSave(changes);
  };

  return (
    <div className="mt-3 flex flex-col gap-3 rounded-2xl p-4" style={{ border: `1px solid ${colors.border}`, background: colors.panel2 }}>
      <h4 style={{ fontSize: 14, fontWeight: 700 }}>Dados, limites e acesso</h4>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field label="Nome">
          <Input value={draft.name} onChange={(e) => set({ name: e.target.value })} />
        </Field>
        <Field label="Telefone (opcional)">
          <Input placeholder="(11) 99999-9999" value={draft.phone} onChange={(e) => set({ phone: e.target.value })} />
        </Field>
        <Field label="Comissão (%)">
          <NumberInput kind="quantity" optional value={draft.commission} onChange={(e) => set({ commission: e.target.value })} />
        </Field>
        <Field label="Limite de desconto (%)">
          <NumberInput kind="quantity" optional placeholder="Sem limite" value={draft.discountLimit} onChange={(e) => set({ discountLimit: e.target.value })} />
        </Field>
        <Field label="Meta mensal (R$)">
          <NumberInput kind="amount" optional placeholder="Opcional" value={draft.target} onChange={(e) => set({ target: e.target.value })} />
        </Field>
        <ShiftField value={draft.shift} onChange={(shift) => set({ shift })} />
        <Field label="Novo PIN (opcional)">
          <Input
            type="password"
            inputMode="numeric"
            maxLength={6}
            placeholder="Deixe vazio para manter"
            value={draft.pin}
            onChange={(e) => set({ pin: pinDigits(e.target.value) })}
          />
        </Field>
      </div>
      <Field label="Observação interna">
        <textarea
          rows={2}
          className={`${fieldClass} resize-y`}
          style={inputStyle}
          placeholder="Ex.: responsável pelo turno da noite"
          value={draft.notes}
          onChange={(e) => set({ notes: e.target.value })}
        />
      </Field>
      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={onCancel}>
          Cancelar
        </Button>
        <Button disabled={!canSave} onClick={() => void save()}>
          Salvar detalhes
        </Button>
      </div>
    </div>
  );
}
