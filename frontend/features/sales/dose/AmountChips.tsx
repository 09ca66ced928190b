// One-click amounts in ml beside an amount field.
import { ToggleButton } from "../../../ui/ToggleButton";

export function AmountChips({ presets, value, onPick }: { presets: readonly number[]; value: number; onPick: (ml: number) => void }) {
  return (
    <div className="mb-3 flex flex-wrap gap-2">
      {presets.map((ml) => (
        <ToggleButton key={ml} active={ml === value} onClick={() => onPick(ml)}>
          {`${ml}ml`}
        </ToggleButton>
      ))}
    </div>
  );
}
