// ABC classes by share of revenue: A up to 80 %, B up to 95 %, C beyond.
import type { Movement } from "../records";
import type { ProductSales } from "./movementIndex";
import { highestFirst, saleLinesOf } from "./saleLines";

export type AbcClass = "A" | "B" | "C";

/** Each key's class, taken after adding its own revenue to the running share. */
export function abcClasses(revenueByKey: ReadonlyMap<string, number>): Map<string, AbcClass> {
  const sorted = highestFirst([...revenueByKey], ([, revenue]) => revenue);
  let total = 0;
  for (const [, revenue] of sorted) total += revenue;
  const classes = new Map<string, AbcClass>();
  let running = 0;
  for (const [key, revenue] of sorted) {
    running += revenue;
    const share = total === 0 ? 0 : running / total;
    classes.set(key, share <= 0.8 ? "A" : share <= 0.95 ? "B" : "C");
  }
  return classes;
}

function revenueBy(lines: readonly Movement[], key: (line: Movement) => string | null): Map<string, number> {
  const sums = new Map<string, number>();
  for (const line of lines) {
    const k = key(line);
    if (k) sums.set(k, (sums.get(k) ?? 0) + line.value);
  }
  return sums;
}

/** Only the products sold in the period. */
export function abcByProduct(movementsInPeriod: readonly Movement[]): Map<string, AbcClass> {
  return abcClasses(revenueBy(saleLinesOf(movementsInPeriod), (line) => line.productId));
}

/** The same from every product's sales over the history, in the order of their newest lines. */
export function abcByProductOfHistory(sales: readonly ProductSales[]): Map<string, AbcClass> {
  return abcClasses(new Map(sales.map(({ productId, value }) => [productId, value])));
}

/** Over every sale line that has a customer, whatever the period. */
export function abcByCustomer(movements: readonly Movement[]): Map<string, AbcClass> {
  return abcClasses(revenueBy(saleLinesOf(movements), (line) => line.customerId));
}
