// What a figure that needs the whole history shows until the older history is read.
import type { ReactNode } from "react";
import type { Figure } from "../domain/figure";
import { colors } from "./colors";

export const historyPendingText = "carregando histórico…";

export { exportWaitText } from "../domain/history";

/** The text of a confirm that waits for a customer's debt or points. */
export const customerWaitText = "Aguardando o histórico do cliente…";

/** The text in place of a number, a list or a chart. */
export function HistoryPending({ className = "" }: { className?: string }) {
  return (
    <span role="status" data-history-pending="" className={`text-xs italic ${className}`} style={{ color: colors.mutedSoft }}>
      {historyPendingText}
    </span>
  );
}

function PendingBox() {
  return (
    <div className="flex min-h-[4rem] items-center justify-center rounded-2xl p-4" style={{ border: `1px dashed ${colors.border}` }}>
      <HistoryPending />
    </div>
  );
}

/**
 * `children(value)` once the figure is whole; until then the pending text, in a box of its
 * own when `block`, or `pending` when given (null for a chart that shows nothing).
 */
export function Shown<T>({
  figure,
  block = false,
  pending,
  children,
}: {
  figure: Figure<T>;
  block?: boolean;
  pending?: ReactNode;
  children: (value: T) => ReactNode;
}) {
  if (figure.whole) return <>{children(figure.value)}</>;
  if (pending !== undefined) return <>{pending}</>;
  return block ? <PendingBox /> : <HistoryPending />;
}
