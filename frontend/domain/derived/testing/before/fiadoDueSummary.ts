// Open store-credit ("fiado") purchases, settled oldest first by the customers' payments.
import { localDay } from "../../../dates";
import { round2 } from "../../../money";
import type { CustomerPayment, SalePayment } from "../../../records";

export interface FiadoItem extends SalePayment {
  customerId: string;
  /** What the customer's payments have not covered. */
  remaining: number;
  overdue: boolean;
}

export interface FiadoDueSummary {
  open: FiadoItem[];
  overdue: FiadoItem[];
  overdueValue: number;
}

const DAY_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/** A due day (or instant) as a local Date. */
function dueOf(text: string): Date {
  return DAY_TEXT.test(text) ? localDay(text) : new Date(text);
}

/**
 * Every customer id with payments is credited, whether or not it is still in
 * the customer list: a removed customer's payments still settle their fiado.
 * Credits and remainders are rounded to cents, so floating-point residue never
 * leaves a fraction of a cent open.
 */
export function fiadoDueSummary(
  salePayments: readonly SalePayment[],
  customerPayments: readonly CustomerPayment[],
  customerBySale: ReadonlyMap<string, string>,
  now: number,
): FiadoDueSummary {
  const items = salePayments
    .filter((payment) => payment.method === "fiado" && customerBySale.has(payment.saleId))
    .map((payment) => ({ payment, customerId: customerBySale.get(payment.saleId)!, time: dueOf(payment.dueDate || payment.date).getTime() }));
  items.sort((a, b) => (Number.isNaN(a.time) ? Infinity : a.time) - (Number.isNaN(b.time) ? Infinity : b.time) || 0);

  const credit = new Map<string, number>();
  for (const payment of customerPayments) credit.set(payment.customerId, (credit.get(payment.customerId) ?? 0) + payment.value);

  const today = new Date(now);
  today.setHours(0, 0, 0, 0);
  const open: FiadoItem[] = [];
  for (const { payment, customerId } of items) {
    const available = credit.get(customerId) ?? 0;
    const applied = Math.min(payment.value, Math.max(0, available));
    credit.set(customerId, Math.max(0, round2(available - applied)));
    const remaining = round2(payment.value - applied);
    if (remaining <= 0) continue;
    let overdue = false;
    if (payment.dueDate) {
      const due = dueOf(payment.dueDate);
      due.setHours(23, 59, 59, 0);
      overdue = due.getTime() < today.getTime();
    }
    open.push({ ...payment, customerId, remaining, overdue });
  }
  const overdue = open.filter((item) => item.overdue);
  let overdueValue = 0;
  for (const item of overdue) overdueValue += item.remaining;
  return { open, overdue, overdueValue };
}
