// Open bills falling due.
import { daysUntil } from "../../../dates";
import type { Bill } from "../../../records";

/** Open bills due within 3 days, overdue ones included, in list order. */
export function billsDueSoon(bills: readonly Bill[], now: number): Bill[] {
  return bills.filter((bill) => bill.status === "aberta" && daysUntil(bill.dueDate, now) <= 3);
}

/** Open bills due today or within 7 days, earliest first. */
export function billsNext7Days(bills: readonly Bill[], now: number): Bill[] {
  return bills
    .filter((bill) => {
      if (bill.status !== "aberta") return false;
      const days = daysUntil(bill.dueDate, now);
      return days >= 0 && days <= 7;
    })
    .sort((a, b) => (a.dueDate < b.dueDate ? -1 : a.dueDate > b.dueDate ? 1 : 0));
}

/** Not rounded. */
export function billsNext7Total(next7Days: readonly Bill[]): number {
  let sum = 0;
  for (const bill of next7Days) sum += bill.value;
  return sum;
}
