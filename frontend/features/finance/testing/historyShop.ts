// A small shop for the screens over the whole history: one sale and an expense
// in the recent days, one sale on credit 200 days back, a cancellation, a goal
// and two customers.
import { movement, product, salePayment } from "../../../domain/derived/testing/records";
import { expect } from "vitest";
import type { AppState } from "../../../store/state";
import { historyPendingText } from "../../../ui/HistoryPending";

// Thursday 10 April 2025, 15:00: the month before began 40 days ago, inside the recent history.
export const HISTORY_NOW = new Date(2025, 3, 10, 15, 0);
const daysAgo = (days: number) => new Date(HISTORY_NOW.getTime() - days * 86_400_000).toISOString();

export const historyShopState = (): Partial<AppState> => ({
  // Ten at a minimum of 20: low stock, shown at once.
  products: [product({ id: "beer", brand: "Brava", name: "Lata", cost: 3, price: 5, qty: 10, minStock: 20 })],
  customers: [
    { id: "ana", name: "Ana Souza", createdAt: daysAgo(400) } as AppState["customers"][number],
    { id: "bia", name: "Bia Lima", createdAt: daysAgo(400) } as AppState["customers"][number],
  ],
  movements: [
    // Six hours ago: inside the revenue dialog's windows.
    movement({ date: daysAgo(0.25), productId: "beer", qty: 4, value: 20, saleId: "s1", customerId: "bia", operatorName: "Caio" }),
    movement({ date: daysAgo(3), type: "despesa", categoria: "Aluguel", value: 5 }),
    movement({ date: daysAgo(200), productId: "beer", qty: 6, value: 30, saleId: "s2", customerId: "ana", operatorName: "Caio" }),
  ],
  salePayments: [
    salePayment({ saleId: "s1", method: "dinheiro", value: 20, date: daysAgo(0.25) }),
    // Sold on credit and never paid: overdue.
    salePayment({ saleId: "s2", method: "fiado", value: 30, date: daysAgo(200), dueDate: daysAgo(170).slice(0, 10) }),
  ],
  cancelledSales: [{ id: "c1", date: daysAgo(1), total: 15, itemCount: 2, operatorName: "Ana", reason: "Cliente desistiu" }],
  salesGoals: [{ id: "g1", yearMonth: "2025-04", target: 3000 } as AppState["salesGoals"][number]],
  period: "tudo",
});


/**
 * A place drawn with the older history out holds the pending text and no
 * number, not even `text`; drawn once it is in, `text` and no pending text.
 */
export function expectWaitsThenShows(waitingText: string | null, wholeText: string | null, text: string): void {
  expect(waitingText).toContain(historyPendingText);
  expect(waitingText).not.toContain("R$");
  expect(waitingText).not.toContain(text);
  expectShown(wholeText, text);
}

/** A place drawn whole: `text` and no pending text. */
export function expectShown(shownText: string | null, text: string): void {
  expect(shownText).not.toContain(historyPendingText);
  expect(shownText).toContain(text);
}
