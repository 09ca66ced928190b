// A multi-line input in the kit's field look.
import type { TextareaHTMLAttributes } from "react";
import { fieldClass, inputStyle, withFocusRing } from "../../ui/kitStyles";

export function DeliveryTextArea({ className = "", style, onFocus, onBlur, ...rest }: TextareaHTMLAttributes<HTMLTextAreaElement>) {
  return <textarea rows={3} {...rest} className={`${fieldClass} ${className}`} style={{ ...inputStyle, resize: "vertical", ...style }} {...withFocusRing(onFocus, onBlur)} />;
}
