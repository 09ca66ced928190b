import { useRef } from "react";
import { colors } from "../../../ui/colors";
import { NumberInput } from "../../../ui/NumberInput";
import type { CashDenomination } from "./cashDenominations";

export interface DenominationGridProps {
  rows: readonly CashDenomination[];
  counts: Readonly<Record<string, string>>;
  onChange(counts: Record<string, string>): void;
}

/** One count per banknote or coin; Enter moves to the next one, and does nothing on the last. */
export function DenominationGrid({ rows, counts, onChange }: DenominationGridProps) {
  const inputs = useRef<(HTMLInputElement | null)[]>([]);
  return (
    <div className="mb-3 grid grid-cols-2 gap-2 sm:grid-cols-3">
      {rows.map((row, i) => (
        <label key={row.value} className="flex items-center gap-2 text-sm">
          <span className="w-16 shrink-0" style={{ color: colors.muted }}>
            {row.label}
          </span>
          <NumberInput
            ref={(el) => {
              inputs.current[i] = el;
            }}
            kind="whole"
            placeholder="0"
            aria-label={row.label}
            value={counts[String(row.value)] ?? ""}
            onChange={(e) => onChange({ ...counts, [String(row.value)]: e.target.value })}
            onKeyDown={(e) => {
              if (e.key !== "Enter") return;
              e.preventDefault();
              inputs.current[i + 1]?.focus();
            }}
          />
        </label>
      ))}
    </div>
  );
}
