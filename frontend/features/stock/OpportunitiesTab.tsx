// The opportunities tab on the root's lists. The insights are computed only
// while the tab is shown: on opening (a fresh clock, so "today" is the day it
// opens) and on each change of the products, movements or lots while it stays
// open. No other screen waits for them.
import { useMemo } from "react";
import type { Supplier } from "../../domain/records";
import type { Insights } from "../../domain/insights";
import { UntilHistory } from "../../ui/HistoryPending";
import { OpportunitiesScreen } from "./OpportunitiesScreen";

export interface OpportunitiesTabProps {
  /** The insights from the active products, the movements and the lots as of an instant; a new function when those change. */
  insights: (now: Date) => Insights;
  suppliers?: readonly Supplier[];
  onOpenStock: () => void;
  /** False until the older history is in: the insights wait for it (loaded when not given). */
  historyLoaded?: boolean;
}

export function OpportunitiesTab({ insights, suppliers, onOpenStock, historyLoaded = true }: OpportunitiesTabProps) {
  const opportunities = useMemo(() => {
    if (!historyLoaded) return null;
    const start = performance.now();
    const computed = insights(new Date());
    performance.measure("quintavo:insights", { start, end: performance.now() });
    return computed;
  }, [insights, historyLoaded]);
  return (
    <UntilHistory waiting={opportunities === null} block>
      {opportunities ? <OpportunitiesScreen opportunities={opportunities} suppliers={suppliers} onOpenStock={onOpenStock} /> : null}
    </UntilHistory>
  );
}
