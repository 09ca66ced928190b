import { useId, type ReactNode } from "react";
import { colors } from "./colors";

export interface FieldProps {
  label: ReactNode;
  children?: ReactNode;
  className?: string;
  /**
   * The children are not one field (a file row with its "Selecionar" button):
   * a named group instead of a label, so a click on the caption presses nothing.
   */
  group?: boolean;
}

const captionClass = "mb-1 block text-xs uppercase tracking-wide";

/** A caption above its field; a click on the caption focuses the field (it is the field's label). */
export function Field({ label, children, className = "", group = false }: FieldProps) {
  const captionId = useId();
  if (group) {
    return (
      <div role="group" aria-labelledby={captionId} className={`mb-3 block ${className}`}>
        <span id={captionId} className={captionClass} style={{ color: colors.mutedSoft }}>
          {label}
        </span>
        {children}
      </div>
    );
  }
  return (
    <label className={`mb-3 block ${className}`}>
      <span className={captionClass} style={{ color: colors.mutedSoft }}>
        {label}
      </span>
      {children}
    </label>
  );
}
