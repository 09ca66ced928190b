// The figures the older rows' summaries answer, computed from those summaries
// with the recent rows and from every row, and where they differ: shared by
// the host test and the derived-values benchmark on the generated shops.
import type { OlderSums } from "../../domain/derived/olderSums";
import { DerivedCache } from "../../domain/derived/memo";
import { differences } from "../../domain/derived/testing/compare";
import type { Movement, SalePayment } from "../../domain/records";
import { derivedValues, type DerivedInputs } from "../useDerivedValues";

/** A map as an object by sorted key: the two sides meet methods and names in other orders. */
const byKey = (map: ReadonlyMap<string, unknown>) => Object.fromEntries([...map].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));

/** The figures over "tudo" that the summaries answer while the older rows are not in memory; null while any waits. */
function figuresOf(inputs: DerivedInputs, customerIds: readonly string[], now: number) {
  const { stats, paymentTotals, customerStats, operatorSales, cancelledSalesInPeriod, periodComparison } = derivedValues(
    { ...inputs, period: "tudo", customFrom: "", customTo: "" },
    new DerivedCache(),
    () => now,
  );
  if (!stats.whole || !paymentTotals.whole || !customerStats.whole || !operatorSales.whole || !cancelledSalesInPeriod.whole || !periodComparison.whole) return null;
  return {
    stats: stats.value,
    paymentTotals: byKey(paymentTotals.value),
    customers: customerIds.map((id) => customerStats.value(id)),
    operators: byKey(operatorSales.value),
    cancelled: cancelledSalesInPeriod.value.length,
    comparison: periodComparison.value,
  };
}

export interface SummedAgainstRows {
  /** The figures from the summaries and the recent rows; null when one of them waited. */
  summed: ReturnType<typeof figuresOf>;
  rows: ReturnType<typeof figuresOf>;
  /** "path: from every row ≠ from the summaries" lines (sums within 1e-9 relative are the same). */
  differences: string[];
}

/**
 * `shop` with every row against `shop` with only the rows start-up reads
 * (`recent`) and the summaries of the rest: the same figures, each customer's
 * of `customerIds` among them.
 */
export function summedAgainstRows(
  shop: Omit<DerivedInputs, "movements" | "salePayments" | "historyLoaded" | "olderSums" | "period" | "customFrom" | "customTo">,
  every: { movements: Movement[]; salePayments: SalePayment[] },
  recent: { movements: Movement[]; salePayments: SalePayment[] },
  olderSums: OlderSums,
  customerIds: readonly string[],
  now: number,
): SummedAgainstRows {
  const base = { ...shop, period: "tudo" as const, customFrom: "", customTo: "" };
  const summed = figuresOf({ ...base, ...recent, olderSums, historyLoaded: false }, customerIds, now);
  const rows = figuresOf({ ...base, ...every, olderSums: null, historyLoaded: true }, customerIds, now);
  return { summed, rows, differences: summed && rows ? differences(rows, summed) : [summed ? "every row: waiting" : "the summaries: waiting"] };
}
