// A filter or sort button, highlighted while chosen.
import type { ReactNode } from "react";
import { colors, tint } from "./colors";

/** `label`: the button's name (title and aria-label) when it shows only an icon. */
export function ToggleButton({ active, onClick, children, label }: { active: boolean; onClick: () => void; children: ReactNode; label?: string }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      onClick={onClick}
      className="rounded-full px-3 py-1 text-xs font-semibold"
      style={{
        background: active ? tint(colors.brass, 18) : "transparent",
        color: active ? colors.brass : colors.muted,
        border: `1px solid ${active ? colors.brass : colors.border}`,
      }}
    >
      {children}
    </button>
  );
}
