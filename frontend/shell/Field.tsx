import type { ReactNode } from "react";
import { colors } from "../data/colors";

/** A caption above its field; a click on the caption focuses the field (it is the field's label). */
export function Field({ label, children, className = "" }: { label: ReactNode; children?: ReactNode; className?: string }) {
  return (
    <label className={`mb-3 block ${className}`}>
      <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
        {label}
      </span>
      {children}
    </label>
  );
}
