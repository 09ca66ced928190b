// Small pieces the settings sections share.
import type { CSSProperties, ReactNode } from "react";
import { colors } from "../../ui/colors";

/** A thin line between the parts of a section. */
export function Rule() {
  return <div className="my-3" style={{ borderTop: `1px solid ${colors.borderSoft}` }} />;
}

/** A full-width row button, with a short word at its right ("abrir", "trocar"). */
export function WideButton({ onClick, children, right, style }: { onClick?: () => void; children: ReactNode; right?: ReactNode; style?: CSSProperties }) {
  return (
    <button
      type="button"
      className="flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left text-sm"
      style={{ border: `1px solid ${colors.border}`, color: colors.cream, ...style }}
      onClick={onClick}
    >
      <span className="flex flex-1 items-center gap-2">{children}</span>
      {right !== undefined && (
        <span className="text-xs font-semibold" style={{ color: colors.brass }}>
          {right}
        </span>
      )}
    </button>
  );
}
