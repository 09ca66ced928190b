// The opportunities tab on the root's lists. The insights are computed only
// while the tab is shown: on opening (a fresh clock, so "today" is the day it
// opens) and on each change of the products, movements or lots while it stays
// open. No other screen waits for them; they wait for the older history.
import { useMemo } from "react";
import type { Supplier } from "../../domain/records";
import { mapFigure, type Figure } from "../../domain/figure";
import type { Insights } from "../../domain/insights";
import { Shown } from "../../ui/HistoryPending";
import { OpportunitiesScreen } from "./OpportunitiesScreen";

export interface OpportunitiesTabProps {
  /** The insights from the active products, the movements and the lots as of an instant; a new function when those change. */
  insights: Figure<(now: Date) => Insights>;
  suppliers?: readonly Supplier[];
  onOpenStock: () => void;
}

export function OpportunitiesTab({ insights, suppliers, onOpenStock }: OpportunitiesTabProps) {
  const opportunities = useMemo(
    () =>
      mapFigure(insights, (of) => {
        const start = performance.now();
        const computed = of(new Date());
        performance.measure("quintavo:insights", { start, end: performance.now() });
        return computed;
      }),
    [insights],
  );
  return (
    <Shown figure={opportunities} block>
      {(shown) => <OpportunitiesScreen opportunities={shown} suppliers={suppliers} onOpenStock={onOpenStock} />}
    </Shown>
  );
}
