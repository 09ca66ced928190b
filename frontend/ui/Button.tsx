import type { ButtonHTMLAttributes, CSSProperties } from "react";
import { colors, tint } from "./colors";
import { paintStyle } from "./kitStyles";

export type ButtonVariant = "primary" | "ghost" | "danger";

const variants: Record<ButtonVariant, { base: CSSProperties; hover: CSSProperties }> = {
  primary: {
    base: { background: colors.brass, color: colors.onBrass, boxShadow: `0 6px 16px -8px ${tint(colors.brass, 80)}` },
    hover: { filter: "brightness(1.08)", boxShadow: `0 8px 20px -8px ${tint(colors.brass, 90)}` },
  },
  ghost: {
    base: { background: "transparent", color: colors.cream, border: `1px solid ${colors.border}` },
    hover: { borderColor: colors.brass, color: colors.brass },
  },
  danger: {
    base: { background: "transparent", color: colors.red, border: `1px solid ${colors.border}` },
    hover: { background: tint(colors.red, 12) },
  },
};

export type ButtonProps = ButtonHTMLAttributes<HTMLButtonElement> & { variant?: ButtonVariant | string };

/** Pill button. Defaults to `type="button"`, so it never submits a form unless asked to. */
export function Button({
  variant = "primary",
  className = "",
  style,
  type = "button",
  onMouseEnter,
  onMouseLeave,
  ...rest
}: ButtonProps) {
  const look = Object.hasOwn(variants, variant) ? variants[variant as ButtonVariant] : undefined;
  const hoverKeys = Object.keys(look?.hover ?? {});
  return (
    <button
      type={type}
      {...rest}
      className={`inline-flex items-center gap-1.5 rounded-full px-4 py-2 text-sm font-semibold transition-transform active:scale-[0.98] disabled:cursor-not-allowed disabled:opacity-50 ${className}`}
      style={{ ...look?.base, ...style }}
      onMouseEnter={(e) => {
        if (look && !e.currentTarget.disabled) paintStyle(e.currentTarget, [], look.hover);
        onMouseEnter?.(e);
      }}
      onMouseLeave={(e) => {
        if (look) paintStyle(e.currentTarget, hoverKeys, look.base, style);
        onMouseLeave?.(e);
      }}
    />
  );
}
