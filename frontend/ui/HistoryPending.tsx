// What a figure that needs the whole history shows until the older history is read.
import type { ReactNode } from "react";
import { colors } from "./colors";

export const historyPendingText = "carregando histórico…";

/** The text in place of a number, a list or a chart. */
export function HistoryPending({ className = "" }: { className?: string }) {
  return (
    <span role="status" data-history-pending="" className={`text-xs italic ${className}`} style={{ color: colors.mutedSoft }}>
      {historyPendingText}
    </span>
  );
}

/** `children` once `waiting` is false; until then the pending text, in a box of its own when `block`. */
export function UntilHistory({ waiting, block = false, children }: { waiting: boolean; block?: boolean; children: ReactNode }) {
  if (!waiting) return <>{children}</>;
  if (!block) return <HistoryPending />;
  return (
    <div className="flex min-h-[4rem] items-center justify-center rounded-2xl p-4" style={{ border: `1px dashed ${colors.border}` }}>
      <HistoryPending />
    </div>
  );
}
