// A customer's purchases and store-credit ("fiado") debt.
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { isSaleLine, newestFirst, saleKey, saleLinesOf, rowTime } from "./saleLines";

/** Sale id → customer id, for the sale lines that carry both. */
export function customerBySale(movements: readonly Movement[]): Map<string, string> {
  const map = new Map<string, string>();
  for (const line of saleLinesOf(movements)) if (line.saleId && line.customerId) map.set(line.saleId, line.customerId);
  return map;
}

export interface CustomerStats {
  total: number;
  /** The date of the customer's latest sale line, null when none. */
  last: string | null;
  /** Distinct sales. */
  count: number;
  /** Store-credit payments of the customer's sales minus the customer's payments; not clamped. */
  saldoDevedor: number;
}

export interface CustomerEntry {
  total: number;
  last: string | null;
  lastTime: number;
  saleKeys: Set<string>;
  fiado: number;
  paid: number;
}

export type CustomerIndex = ReadonlyMap<string, CustomerEntry>;

/** A customer's figures before any record. */
export function emptyCustomerEntry(): CustomerEntry {
  return { total: 0, last: null, lastTime: -Infinity, saleKeys: new Set(), fiado: 0, paid: 0 };
}

/** Adds a customer's sale line to their figures. */
export function addCustomerLine(entry: CustomerEntry, line: Movement): void {
  entry.total += line.value;
  const time = rowTime(line);
  if (entry.last === null || time > entry.lastTime) {
    entry.last = line.date;
    entry.lastTime = time;
  }
  entry.saleKeys.add(saleKey(line));
}

function entryOf(index: Map<string, CustomerEntry>, customerId: string): CustomerEntry {
  let entry = index.get(customerId);
  if (!entry) index.set(customerId, (entry = emptyCustomerEntry()));
  return entry;
}

/**
 * Every customer's figures in one pass over the lists, to rebuild when the
 * movements or either list of payments change. Each sum adds in list order,
 * as `customerStatsScan` does, so both answer the same numbers.
 */
export function buildCustomerIndex(
  movements: readonly Movement[],
  salePayments: readonly SalePayment[],
  customerPayments: readonly CustomerPayment[],
): CustomerIndex {
  const index = new Map<string, CustomerEntry>();
  const bySale = new Map<string, string>();
  for (const line of movements) {
    if (line.type !== "saida") continue;
    if (line.saleId && line.customerId) bySale.set(line.saleId, line.customerId);
    if (!line.customerId) continue;
    addCustomerLine(entryOf(index, line.customerId), line);
  }
  for (const payment of salePayments) {
    if (payment.method !== "fiado") continue;
    const customerId = bySale.get(payment.saleId);
    if (customerId) entryOf(index, customerId).fiado += payment.value;
  }
  for (const payment of customerPayments) entryOf(index, payment.customerId).paid += payment.value;
  return index;
}

export function customerStats(index: CustomerIndex, customerId: string): CustomerStats {
  const entry = index.get(customerId);
  if (!entry) return { total: 0, last: null, count: 0, saldoDevedor: 0 };
  return { total: entry.total, last: entry.last, count: entry.saleKeys.size, saldoDevedor: entry.fiado - entry.paid };
}

/**
 * One customer's store-credit debt, `customerStats(buildCustomerIndex(…), id).saldoDevedor`,
 * without the index: only the store-credit sales are tied to their customer,
 * and the sums add in list order as the index adds them.
 */
export function customerDebt(
  customerId: string,
  movements: readonly Movement[],
  salePayments: readonly SalePayment[],
  customerPayments: readonly CustomerPayment[],
): number {
  const creditSales = new Set(salePayments.filter((payment) => payment.method === "fiado").map((payment) => payment.saleId));
  // A sale's customer is that of its last line carrying one, as in the index.
  const bySale = new Map<string, string>();
  if (creditSales.size > 0) {
    for (const line of movements) if (isSaleLine(line) && line.saleId && line.customerId && creditSales.has(line.saleId)) bySale.set(line.saleId, line.customerId);
  }
  return debtOf(customerId, salePayments, customerPayments, bySale);
}

/** The store-credit payments of the customer's sales (tied through `bySale`) less the customer's payments, in list order. */
function debtOf(
  customerId: string,
  salePayments: readonly SalePayment[],
  customerPayments: readonly CustomerPayment[],
  bySale: ReadonlyMap<string, string>,
): number {
  let fiado = 0;
  for (const payment of salePayments) if (payment.method === "fiado" && bySale.get(payment.saleId) === customerId) fiado += payment.value;
  let paid = 0;
  for (const payment of customerPayments) if (payment.customerId === customerId) paid += payment.value;
  return fiado - paid;
}

/** The same figures by scanning every list for one customer. */
export function customerStatsScan(
  customerId: string,
  movements: readonly Movement[],
  salePayments: readonly SalePayment[],
  customerPayments: readonly CustomerPayment[],
  bySale: ReadonlyMap<string, string>,
): CustomerStats {
  const lines = saleLinesOf(movements).filter((line) => line.customerId === customerId);
  let total = 0;
  let last: string | null = null;
  let lastTime = -Infinity;
  for (const line of lines) {
    total += line.value;
    const time = rowTime(line);
    if (last === null || time > lastTime) {
      last = line.date;
      lastTime = time;
    }
  }
  return { total, last, count: new Set(lines.map(saleKey)).size, saldoDevedor: debtOf(customerId, salePayments, customerPayments, bySale) };
}

export interface CustomerPurchase {
  id: string;
  /** The date of the first line met in list order. */
  date: string;
  total: number;
  items: Movement[];
}

/** The customer's sales, newest first. */
export function customerPurchases(movements: readonly Movement[], customerId: string): CustomerPurchase[] {
  const groups = new Map<string, CustomerPurchase>();
  for (const line of saleLinesOf(movements)) {
    if (line.customerId !== customerId) continue;
    const key = saleKey(line);
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { id: key, date: line.date, total: 0, items: [] }));
    group.total += line.value;
    group.items.push(line);
  }
  return newestFirst([...groups.values()]);
}
