// The opportunities tab on the root's lists. The insights are computed only
// while the tab is shown: on opening (a fresh clock, so "today" is the day it
// opens) and on each change of the products, movements or lots while it stays
// open. No other screen waits for them.
import { useMemo } from "react";
import type { Lot, Movement, Product, Supplier } from "../../domain/records";
import { computeInsights } from "../../domain/insights";
import { OpportunitiesScreen } from "./OpportunitiesScreen";

export interface OpportunitiesTabProps {
  products: readonly Product[];
  movements: readonly Movement[];
  lots: readonly Lot[];
  suppliers?: readonly Supplier[];
  onOpenStock: () => void;
}

export function OpportunitiesTab({ products, movements, lots, suppliers, onOpenStock }: OpportunitiesTabProps) {
  const opportunities = useMemo(() => {
    const start = performance.now();
    const insights = computeInsights(products, movements, lots, new Date());
    performance.measure("quintavo:insights", { start, end: performance.now() });
    return insights;
  }, [products, movements, lots]);
  return <OpportunitiesScreen opportunities={opportunities} suppliers={suppliers} onOpenStock={onOpenStock} />;
}
