// A button that is on or off (aria-pressed), in one of three variants: "chip" for
// filters and sorts, "choice" for one among a few wide options, "mode" for a
// square unit switch beside a field.
import type { ReactNode } from "react";
import { colors, tint } from "./colors";

export type ToggleVariant = "chip" | "choice" | "mode";

const classNames: Record<ToggleVariant, string> = {
  chip: "rounded-full px-3 py-1 text-xs font-semibold",
  choice: "flex-1 rounded-xl px-3 py-2.5 text-sm font-semibold",
  mode: "h-10 w-10 shrink-0 rounded-xl text-sm font-bold",
};

function styleOf(variant: ToggleVariant, active: boolean) {
  switch (variant) {
    case "chip":
      return {
        background: active ? tint(colors.brass, 18) : "transparent",
        color: active ? colors.brass : colors.muted,
        border: `1px solid ${active ? colors.brass : colors.border}`,
      };
    case "choice":
      return {
        border: `1px solid ${active ? colors.brass : colors.border}`,
        background: active ? tint(colors.brass, 16) : colors.panel2,
        color: active ? colors.brass : colors.cream,
      };
    case "mode":
      return { background: active ? colors.brass : colors.panel2, color: active ? colors.onBrass : colors.cream, border: `1px solid ${colors.border}` };
  }
}

/** `label`: the button's name (title and aria-label) when it shows only an icon. */
export function ToggleButton({
  active,
  onClick,
  children,
  label,
  variant = "chip",
}: {
  active: boolean;
  onClick: () => void;
  children?: ReactNode;
  label?: string;
  variant?: ToggleVariant;
}) {
  return (
    <button type="button" title={label} aria-label={label} aria-pressed={active} onClick={onClick} className={classNames[variant]} style={styleOf(variant, active)}>
      {children}
    </button>
  );
}
