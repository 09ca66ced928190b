import { forwardRef, type SelectHTMLAttributes } from "react";
import { blurInput, focusInput, inputStyle } from "./kitStyles";

export type SelectProps = SelectHTMLAttributes<HTMLSelectElement>;

/** The kit's drop-down, drawn like `Input`; its options are the children. */
export const Select = forwardRef<HTMLSelectElement, SelectProps>(function Select(
  { className = "", style, onFocus, onBlur, children, ...rest },
  ref,
) {
  return (
    <select
      ref={ref}
      {...rest}
      className={`w-full rounded-xl px-3 py-2.5 text-sm outline-none ${className}`}
      style={{ ...inputStyle, ...style }}
      onFocus={(e) => {
        focusInput(e);
        onFocus?.(e);
      }}
      onBlur={(e) => {
        blurInput(e);
        onBlur?.(e);
      }}
    >
      {children}
    </select>
  );
});
