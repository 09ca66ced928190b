import { forwardRef, type InputHTMLAttributes } from "react";
import { blurInput, focusInput, inputStyle } from "./kitStyles";

export type InputProps = InputHTMLAttributes<HTMLInputElement>;

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { className = "", style, onFocus, onBlur, ...rest },
  ref,
) {
  return (
    <input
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
    />
  );
});
