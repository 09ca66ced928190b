// Every customer's figures (`buildCustomerIndex`) kept up to date as sales are recorded or cancelled
// and as customers pay, redoing only the customers they touch instead of the whole history.
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { addCustomerLine, emptyCustomerEntry, type CustomerEntry, type CustomerIndex } from "./customerStats";
import { listChange, type ListChange } from "./listChange";

/** A customer's figures from their records, each list in list order: the sums add as `buildCustomerIndex` adds them. */
function entryFrom(lines: readonly Movement[], fiado: readonly SalePayment[], paid: readonly CustomerPayment[]): CustomerEntry {
  const entry = emptyCustomerEntry();
  for (const line of lines) addCustomerLine(entry, line);
  for (const payment of fiado) entry.fiado += payment.value;
  for (const payment of paid) entry.paid += payment.value;
  return entry;
}

/** A customer's sale line: the lines `buildCustomerIndex` sums. */
const customerLine = (line: Movement) => line.type === "saida" && !!line.customerId;
/** A line that ties its sale to its customer. */
const tyingLine = (line: Movement) => line.type === "saida" && !!line.saleId && !!line.customerId;
const onCredit = (payment: SalePayment) => payment.method === "fiado";

/** `list` without `rows`, a new array. */
function taking<T>(list: readonly T[] | undefined, rows: ReadonlySet<T>): T[] {
  return (list ?? []).filter((row) => !rows.has(row));
}

/** Groups `rows` by `key`, each group in their order. */
function grouped<T>(rows: readonly T[], key: (row: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const row of rows) {
    const k = key(row);
    const group = groups.get(k);
    if (group) group.push(row);
    else groups.set(k, [row]);
  }
  return groups;
}

function put<T>(map: Map<string, T[]>, key: string, list: T[]) {
  if (list.length > 0) map.set(key, list);
  else map.delete(key);
}

/**
 * `buildCustomerIndex(movements, salePayments, customerPayments)` brought up
 * to date by `update`: records put in front of the lists or taken out of them
 * (a sale recorded or cancelled, a customer's payment) redo only the
 * customers they touch, each from their own records in list order, so every
 * figure is the one `buildCustomerIndex` answers. The index is a new map when
 * a customer's figures changed and the same one otherwise. Anything else
 * (older rows read behind the lists, a sale passing to another customer while
 * it has store-credit payments, an edit) rebuilds.
 */
export class CustomerLedger {
  private movements: readonly Movement[] = [];
  private salePayments: readonly SalePayment[] = [];
  private customerPayments: readonly CustomerPayment[] = [];
  private entries: Map<string, CustomerEntry> = new Map();
  /** Each customer's sale lines, in list order. */
  private lines = new Map<string, Movement[]>();
  /** Each sale's lines that carry its customer, in list order: its customer is the last one's. */
  private tying = new Map<string, Movement[]>();
  /** Each sale's store-credit payments, in list order. */
  private creditBySale = new Map<string, SalePayment[]>();
  /** Each customer's store-credit payments (of the sales that are theirs), in list order. */
  private credit = new Map<string, SalePayment[]>();
  /** Each customer's payments, in list order. */
  private paid = new Map<string, CustomerPayment[]>();

  constructor(movements: readonly Movement[], salePayments: readonly SalePayment[], customerPayments: readonly CustomerPayment[]) {
    this.rebuild(movements, salePayments, customerPayments);
  }

  get index(): CustomerIndex {
    return this.entries;
  }

  update(movements: readonly Movement[], salePayments: readonly SalePayment[], customerPayments: readonly CustomerPayment[]): this {
    if (movements === this.movements && salePayments === this.salePayments && customerPayments === this.customerPayments) return this;
    const lines = listChange(this.movements, movements);
    const payments = listChange(this.salePayments, salePayments);
    const paid = listChange(this.customerPayments, customerPayments);
    this.movements = movements;
    this.salePayments = salePayments;
    this.customerPayments = customerPayments;
    if (!this.apply(lines, payments, paid)) this.rebuild(movements, salePayments, customerPayments);
    return this;
  }

  private customerOf(saleId: string): string | undefined {
    const lines = this.tying.get(saleId);
    return lines ? lines[lines.length - 1].customerId! : undefined;
  }

  private rebuild(movements: readonly Movement[], salePayments: readonly SalePayment[], customerPayments: readonly CustomerPayment[]) {
    this.movements = movements;
    this.salePayments = salePayments;
    this.customerPayments = customerPayments;
    const add = <T>(map: Map<string, T[]>, key: string, row: T) => {
      const list = map.get(key);
      if (list) list.push(row);
      else map.set(key, [row]);
    };
    this.lines = new Map();
    this.tying = new Map();
    for (const line of movements) {
      if (!customerLine(line)) continue;
      add(this.lines, line.customerId!, line);
      if (line.saleId) add(this.tying, line.saleId, line);
    }
    this.creditBySale = new Map();
    this.credit = new Map();
    for (const payment of salePayments) {
      if (!onCredit(payment)) continue;
      add(this.creditBySale, payment.saleId, payment);
      const customerId = this.customerOf(payment.saleId);
      if (customerId !== undefined) add(this.credit, customerId, payment);
    }
    this.paid = grouped(customerPayments, (payment) => payment.customerId);
    this.entries = new Map();
    for (const id of new Set([...this.lines.keys(), ...this.credit.keys(), ...this.paid.keys()])) this.entries.set(id, this.entryOf(id));
  }

  private entryOf(customerId: string): CustomerEntry {
    return entryFrom(this.lines.get(customerId) ?? [], this.credit.get(customerId) ?? [], this.paid.get(customerId) ?? []);
  }

  /** The changes applied; false when they call for a rebuild (the rebuild replaces what was changed by then). */
  private apply(lines: ListChange<Movement>, pays: ListChange<SalePayment>, paid: ListChange<CustomerPayment>): boolean {
    const changes = [lines, pays, paid];
    // The older history read behind the lists is read once, at start-up: rebuilt.
    if (changes.some((change) => change.kind === "rebuild" || (change.kind === "appended" && change.appended.length > 0))) return false;
    const removed = <T>(change: ListChange<T>): readonly T[] => (change.kind === "front" || change.kind === "appended" ? change.removed : []);
    const added = <T>(change: ListChange<T>): readonly T[] => (change.kind === "front" ? change.added : []);
    const touched = new Set<string>();

    // Store-credit payments taken out leave their sale and the customer it was tied to.
    const payOut = removed(pays).filter(onCredit);
    if (payOut.length > 0) {
      const out = new Set(payOut);
      for (const saleId of new Set(payOut.map((p) => p.saleId))) {
        put(this.creditBySale, saleId, taking(this.creditBySale.get(saleId), out));
        const customerId = this.customerOf(saleId);
        if (customerId === undefined) continue;
        put(this.credit, customerId, taking(this.credit.get(customerId), out));
        touched.add(customerId);
      }
    }

    // Lines: each customer's, and each sale's tie to its customer.
    const lineOut = removed(lines).filter(customerLine);
    const lineIn = added(lines).filter(customerLine);
    const tiedBefore = new Map<string, string | undefined>();
    for (const line of [...lineOut, ...lineIn]) if (line.saleId && !tiedBefore.has(line.saleId)) tiedBefore.set(line.saleId, this.customerOf(line.saleId));
    if (lineOut.length > 0) {
      const out = new Set(lineOut);
      for (const customerId of new Set(lineOut.map((line) => line.customerId!))) {
        put(this.lines, customerId, taking(this.lines.get(customerId), out));
        touched.add(customerId);
      }
      for (const saleId of new Set(lineOut.filter(tyingLine).map((line) => line.saleId!))) put(this.tying, saleId, taking(this.tying.get(saleId), out));
    }
    for (const [customerId, group] of grouped(lineIn, (line) => line.customerId!)) {
      this.lines.set(customerId, group.concat(this.lines.get(customerId) ?? []));
      touched.add(customerId);
    }
    for (const [saleId, group] of grouped(lineIn.filter(tyingLine), (line) => line.saleId!)) this.tying.set(saleId, group.concat(this.tying.get(saleId) ?? []));
    // A sale tied to another customer takes its store-credit payments along, in list order: rebuilt.
    for (const [saleId, before] of tiedBefore) if (this.customerOf(saleId) !== before && this.creditBySale.has(saleId)) return false;

    // Store-credit payments put in front go to their sale's customer.
    const payIn = added(pays).filter(onCredit);
    for (const [saleId, group] of grouped(payIn, (p) => p.saleId)) this.creditBySale.set(saleId, group.concat(this.creditBySale.get(saleId) ?? []));
    const tied = payIn.filter((p) => this.tying.has(p.saleId));
    for (const [customerId, group] of grouped(tied, (p) => this.customerOf(p.saleId)!)) {
      this.credit.set(customerId, group.concat(this.credit.get(customerId) ?? []));
      touched.add(customerId);
    }

    // The customers' own payments.
    const paidOut = removed(paid);
    if (paidOut.length > 0) {
      const out = new Set(paidOut);
      for (const customerId of new Set(paidOut.map((p) => p.customerId))) {
        put(this.paid, customerId, taking(this.paid.get(customerId), out));
        touched.add(customerId);
      }
    }
    for (const [customerId, group] of grouped(added(paid), (p) => p.customerId)) {
      this.paid.set(customerId, group.concat(this.paid.get(customerId) ?? []));
      touched.add(customerId);
    }

    if (touched.size === 0) return true;
    const entries = new Map(this.entries);
    for (const id of touched) {
      if (this.lines.has(id) || this.credit.has(id) || this.paid.has(id)) entries.set(id, this.entryOf(id));
      else entries.delete(id);
    }
    this.entries = entries;
    return true;
  }
}
