// A toggle among a few choices (the ice, "Sem mistura"): marked when it is the one in force.
import type { ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";

export function ChoiceButton({ on, onClick, children }: { on: boolean; onClick: () => void; children?: ReactNode }) {
  return (
    <button
      type="button"
      aria-pressed={on}
      onClick={onClick}
      className="flex-1 rounded-xl px-3 py-2.5 text-sm font-semibold"
      style={{
        border: `1px solid ${on ? colors.brass : colors.border}`,
        background: on ? tint(colors.brass, 16) : colors.panel2,
        color: on ? colors.brass : colors.cream,
      }}
    >
      {children}
    </button>
  );
}
