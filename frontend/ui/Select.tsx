import { forwardRef, type SelectHTMLAttributes } from "react";
import { fieldClass, inputStyle, withFocusRing } from "./kitStyles";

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
      className={`${fieldClass} ${className}`}
      style={{ ...inputStyle, ...style }}
      {...withFocusRing(onFocus, onBlur)}
    >
      {children}
    </select>
  );
});
