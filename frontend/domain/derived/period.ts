// The dashboard period and the records dated inside it.
import { localDay } from "../dates";
import type { CancelledSale, Movement, SalePayment } from "../records";
import { DAY_MS, rowTime } from "./saleLines";

export type PeriodId = "hoje" | "7d" | "30d" | "tudo" | "custom";

export interface PeriodChoice {
  period: PeriodId | string;
  /** YYYY-MM-DD, empty when not set. */
  customFrom: string;
  customTo: string;
}

/** The window [start, end] in milliseconds; `end` is Infinity when open. */
export interface PeriodWindow {
  start: number;
  end: number;
}

/**
 * The period's first instant, taken from `now` when the period or its
 * from-date is chosen: the last 24 hours, 7 or 30 days; a custom from-date's
 * local midnight; otherwise 0.
 */
export function periodStart(period: string, customFrom: string, now: number): number {
  switch (period) {
    case "hoje":
      return now - DAY_MS;
    case "7d":
      return now - 7 * DAY_MS;
    case "30d":
      return now - 30 * DAY_MS;
    case "custom":
      return customFrom ? localDay(customFrom).getTime() : 0;
    default:
      return 0;
  }
}

/** A custom to-date's local 23:59:59.999; otherwise no end. */
export function periodEnd(period: string, customTo: string): number {
  if (period === "custom" && customTo) return new Date(`${customTo}T23:59:59.999`).getTime();
  return Infinity;
}

/** Whether the period compares with a previous window: not "tudo", and a custom period needs both dates. */
export function hasPreviousWindow(choice: PeriodChoice): boolean {
  if (choice.period === "tudo") return false;
  if (choice.period === "custom") return Boolean(choice.customFrom && choice.customTo);
  return true;
}

/** The records dated inside the window, in list order. */
export function inWindow<T extends { date: string }>(list: readonly T[], window: PeriodWindow): T[] {
  return list.filter((item) => {
    const time = rowTime(item);
    return time >= window.start && time <= window.end;
  });
}

export const movementsInPeriod = (movements: readonly Movement[], window: PeriodWindow): Movement[] => inWindow(movements, window);

export const cancelledSalesInPeriod = (cancelledSales: readonly CancelledSale[], window: PeriodWindow): CancelledSale[] =>
  inWindow(cancelledSales, window);

export const paymentsInPeriod = (salePayments: readonly SalePayment[], window: PeriodWindow): SalePayment[] => inWindow(salePayments, window);

export function saleIdsWithPayments(salePayments: readonly SalePayment[]): Set<string> {
  return new Set(salePayments.map((payment) => payment.saleId));
}
