// A finance screen's title, its summary line and its buttons.
import type { ReactNode } from "react";
import { colors } from "./colors";

export function ScreenHeader({ title, line, children }: { title: string; line?: ReactNode; children?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-end justify-between gap-3">
      <div>
        <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>{title}</h1>
        {line ? <div className="text-sm" style={{ color: colors.mutedSoft }}>{line}</div> : null}
      </div>
      <div className="flex flex-wrap gap-2">{children}</div>
    </div>
  );
}
