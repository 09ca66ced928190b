// Style constants and focus-ring handlers shared by the kit's fields and cards.
import type { CSSProperties, FocusEvent, FocusEventHandler } from "react";
import { colors, tint } from "./colors";

export const cardRadius = 20;

export const cardShadow = "0 1px 2px rgba(0,0,0,0.05), 0 8px 24px -14px rgba(0,0,0,0.22)";

export const inputStyle: CSSProperties = {
  background: colors.bg,
  border: `1px solid ${colors.border}`,
  color: colors.cream,
  transition: "border-color 0.15s ease, box-shadow 0.15s ease",
};

type Focusable = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

export function focusInput(e: FocusEvent<Focusable>): void {
  e.currentTarget.style.borderColor = colors.brass;
  e.currentTarget.style.boxShadow = `0 0 0 3px ${tint(colors.brass, 18)}`;
}

export function blurInput(e: FocusEvent<Focusable>): void {
  e.currentTarget.style.borderColor = colors.border;
  e.currentTarget.style.boxShadow = "none";
}

/** The layout classes that `Input` and `Select` share. */
export const fieldClass = "w-full rounded-xl px-3 py-2.5 text-sm outline-none";

/** Focus and blur handlers that draw the focus ring, then call the caller's own. */
export function withFocusRing<E extends Focusable>(onFocus?: FocusEventHandler<E>, onBlur?: FocusEventHandler<E>) {
  return {
    onFocus: (e: FocusEvent<E>) => {
      focusInput(e);
      onFocus?.(e);
    },
    onBlur: (e: FocusEvent<E>) => {
      blurInput(e);
      onBlur?.(e);
    },
  };
}

/**
 * Writes `layers` onto an element's inline style, later layers winning, for
 * hover effects that change the element without re-rendering. `keys` are
 * cleared first, so a property only a hover style set does not linger.
 */
export function paintStyle(el: HTMLElement, keys: readonly string[], ...layers: Array<CSSProperties | undefined>): void {
  const style = el.style as unknown as Record<string, string>;
  for (const key of keys) style[key] = "";
  for (const layer of layers) {
    for (const [key, value] of Object.entries(layer ?? {})) {
      if (value == null) continue;
      style[key] = typeof value === "number" && key !== "opacity" && key !== "zIndex" ? `${value}px` : String(value);
    }
  }
}
