import { forwardRef, type InputHTMLAttributes } from "react";
import { fieldClass, inputStyle, withFocusRing } from "./kitStyles";

export type InputProps = InputHTMLAttributes<HTMLInputElement>;

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { className = "", style, onFocus, onBlur, ...rest },
  ref,
) {
  return (
    <input
      ref={ref}
      {...rest}
      className={`${fieldClass} ${className}`}
      style={{ ...inputStyle, ...style }}
      {...withFocusRing(onFocus, onBlur)}
    />
  );
});
