// Every customer's figures (`buildCustomerIndex`) kept up to date as sales are recorded or cancelled
// and as customers pay, redoing only the customers they touch instead of the whole history.
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { eachInSlices } from "../tasks";
import { addCustomerLine, emptyCustomerEntry, type CustomerEntry, type CustomerIndex } from "./customerStats";
import { groupRows, pushTo } from "./groups";
import { AheadOf, appendedRun, listChange, type ListChange } from "./listChange";
import { rowTime } from "./saleLines";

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


/** Each customer's part of a run of older rows, and what their lines add up to from nothing. */
interface OlderCustomer {
  lines: Movement[];
  /** Their store-credit payments: those of sales tied to them by a line of the run. */
  credit: SalePayment[];
  /** Their lines' figures from an empty entry. */
  alone: CustomerEntry;
  /** Their lines' latest parsed instant (dates that do not parse aside) and the first line's date with it; -Infinity and null without one. */
  latest: number;
  latestDate: string | null;
}

/** What the ledger takes from a run of older rows appended behind the lists, worked out ahead. */
export interface OlderCustomers {
  customers: Map<string, OlderCustomer>;
  /** The run's sale lines that carry their customer, by sale, in list order. */
  tying: Map<string, Movement[]>;
  /** The run's store-credit payments by sale, in list order. */
  creditBySale: Map<string, SalePayment[]>;
  /** Sales with store-credit payments in the run and no line of the run tying them to a customer. */
  untied: Set<string>;
}

/** The customers' older rows worked out ahead, taken by the ledger update that appends them. */
export const olderCustomers = new AheadOf<OlderCustomers>();

const AHEAD_SLICE = 5_000;

function olderCustomer(map: Map<string, OlderCustomer>, customerId: string): OlderCustomer {
  let entry = map.get(customerId);
  if (!entry) map.set(customerId, (entry = { lines: [], credit: [], alone: emptyCustomerEntry(), latest: -Infinity, latestDate: null }));
  return entry;
}

/**
 * Groups, in slices, older movements and payment rows about to be appended
 * behind the lists by customer and sale, and sums each customer's lines from
 * nothing, holding the result for the update that appends exactly these rows:
 * it then carries each customer's figures on from the recent ones instead of
 * rebuilding the ledger.
 */
export async function prepareOlderCustomers(movements: readonly Movement[], salePayments: readonly SalePayment[]): Promise<void> {
  const customers = new Map<string, OlderCustomer>();
  const tying = new Map<string, Movement[]>();
  await eachInSlices(movements, (line) => {
    if (!customerLine(line)) return;
    const entry = olderCustomer(customers, line.customerId!);
    entry.lines.push(line);
    addCustomerLine(entry.alone, line);
    const time = rowTime(line);
    if (time > entry.latest) {
      entry.latest = time;
      entry.latestDate = line.date;
    }
    if (line.saleId) pushTo(tying, line.saleId, line);
  }, AHEAD_SLICE);
  const creditBySale = new Map<string, SalePayment[]>();
  const untied = new Set<string>();
  await eachInSlices(salePayments, (payment) => {
    if (!onCredit(payment)) return;
    pushTo(creditBySale, payment.saleId, payment);
    const lines = tying.get(payment.saleId);
    if (lines) olderCustomer(customers, lines[lines.length - 1].customerId!).credit.push(payment);
    else untied.add(payment.saleId);
  }, AHEAD_SLICE);
  olderCustomers.hold([movements, salePayments], { customers, tying, creditBySale, untied });
}

/** `recent` (a customer's figures from their recent records) carried on over their older records, as adding those records one by one would. */
function carriedOn(recent: CustomerEntry | undefined, older: OlderCustomer): CustomerEntry {
  const from = recent ?? emptyCustomerEntry();
  let total = from.total;
  for (const line of older.lines) total += line.value;
  let fiado = from.fiado;
  for (const payment of older.credit) fiado += payment.value;
  let { last, lastTime } = from;
  // From nothing the first line sets the date whatever its instant; after a date that does not parse none does.
  if (last === null) ({ last, lastTime } = older.alone);
  else if (older.latest > lastTime) {
    last = older.latestDate;
    lastTime = older.latest;
  }
  const saleKeys = new Set(from.saleKeys);
  for (const key of older.alone.saleKeys) saleKeys.add(key);
  return { total, last, lastTime, saleKeys, fiado, paid: from.paid };
}

/** Every key of both maps, `held`'s lists followed by `more`'s where both have one; the larger map is filled and answered. */
function appended<T>(held: Map<string, T[]>, more: Map<string, T[]>): Map<string, T[]> {
  if (held.size >= more.size) {
    for (const [key, list] of more) held.set(key, (held.get(key) ?? []).concat(list));
    return held;
  }
  for (const [key, list] of held) {
    const after = more.get(key);
    more.set(key, after ? list.concat(after) : list);
  }
  return more;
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

  /** Made anew; from the rows before the older rows worked out ahead, then joined to them, when the lists end with those. */
  constructor(movements: readonly Movement[], salePayments: readonly SalePayment[], customerPayments: readonly CustomerPayment[]) {
    const heads = olderCustomers.heldBehind([movements, salePayments]);
    this.rebuild(heads ? movements.slice(0, heads[0]) : movements, heads ? salePayments.slice(0, heads[1]) : salePayments, customerPayments);
    if (heads) this.update(movements, salePayments, customerPayments);
  }

  get index(): CustomerIndex {
    return this.entries;
  }

  update(movements: readonly Movement[], salePayments: readonly SalePayment[], customerPayments: readonly CustomerPayment[]): this {
    if (movements === this.movements && salePayments === this.salePayments && customerPayments === this.customerPayments) return this;
    const lines = listChange(this.movements, movements);
    const payments = listChange(this.salePayments, salePayments);
    const paid = listChange(this.customerPayments, customerPayments);
    const runs = [appendedRun(lines, this.movements.length === 0), appendedRun(payments, this.salePayments.length === 0)];
    this.movements = movements;
    this.salePayments = salePayments;
    this.customerPayments = customerPayments;
    // Older rows worked out ahead.
    if (runs[0] && runs[1] && paid.kind === "same" && runs[0].length + runs[1].length > 0) {
      const older = olderCustomers.take([runs[0], runs[1]]);
      if (older) {
        this.joinOlder(older);
        return this;
      }
    }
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
    this.lines = new Map();
    this.tying = new Map();
    for (const line of movements) {
      if (!customerLine(line)) continue;
      pushTo(this.lines, line.customerId!, line);
      if (line.saleId) pushTo(this.tying, line.saleId, line);
    }
    this.creditBySale = new Map();
    this.credit = new Map();
    for (const payment of salePayments) {
      if (!onCredit(payment)) continue;
      pushTo(this.creditBySale, payment.saleId, payment);
      const customerId = this.customerOf(payment.saleId);
      if (customerId !== undefined) pushTo(this.credit, customerId, payment);
    }
    this.paid = groupRows(customerPayments, (payment) => payment.customerId);
    this.entries = new Map();
    for (const id of new Set([...this.lines.keys(), ...this.credit.keys(), ...this.paid.keys()])) this.entries.set(id, this.entryOf(id));
  }

  private entryOf(customerId: string): CustomerEntry {
    return entryFrom(this.lines.get(customerId) ?? [], this.credit.get(customerId) ?? [], this.paid.get(customerId) ?? []);
  }

  /**
   * Older rows worked out ahead joined behind the customers' records, each
   * customer's figures carried on from their recent ones. Customers whose
   * store-credit payments another sale's tie now gives or takes (a recent
   * payment of a sale tied by an older line, an older one tied by a recent
   * line) have those payments gathered again from the lists.
   */
  private joinOlder(older: OlderCustomers): void {
    const redo = new Set<string>();
    for (const saleId of older.untied) {
      const customerId = this.customerOf(saleId);
      if (customerId !== undefined) redo.add(customerId);
    }
    for (const saleId of this.creditBySale.keys()) {
      const lines = older.tying.get(saleId);
      if (!lines) continue;
      const from = this.customerOf(saleId);
      const to = lines[lines.length - 1].customerId!;
      if (from === to) continue;
      if (from !== undefined) redo.add(from);
      redo.add(to);
    }
    const entries = new Map(this.entries);
    for (const [customerId, part] of older.customers) {
      entries.set(customerId, carriedOn(this.entries.get(customerId), part));
      if (part.lines.length > 0) this.lines.set(customerId, (this.lines.get(customerId) ?? []).concat(part.lines));
      if (part.credit.length > 0) this.credit.set(customerId, (this.credit.get(customerId) ?? []).concat(part.credit));
    }
    this.tying = appended(this.tying, older.tying);
    this.creditBySale = appended(this.creditBySale, older.creditBySale);
    if (redo.size > 0) {
      const credit = new Map([...redo].map((id) => [id, [] as SalePayment[]]));
      for (const payment of this.salePayments) {
        if (!onCredit(payment)) continue;
        const customerId = this.customerOf(payment.saleId);
        if (customerId !== undefined) credit.get(customerId)?.push(payment);
      }
      for (const [customerId, list] of credit) {
        put(this.credit, customerId, list);
        if (this.lines.has(customerId) || this.credit.has(customerId) || this.paid.has(customerId)) entries.set(customerId, this.entryOf(customerId));
        else entries.delete(customerId);
      }
    }
    this.entries = entries;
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
    for (const [customerId, group] of groupRows(lineIn, (line) => line.customerId!)) {
      this.lines.set(customerId, group.concat(this.lines.get(customerId) ?? []));
      touched.add(customerId);
    }
    for (const [saleId, group] of groupRows(lineIn.filter(tyingLine), (line) => line.saleId!)) this.tying.set(saleId, group.concat(this.tying.get(saleId) ?? []));
    // A sale tied to another customer takes its store-credit payments along, in list order: rebuilt.
    for (const [saleId, before] of tiedBefore) if (this.customerOf(saleId) !== before && this.creditBySale.has(saleId)) return false;

    // Store-credit payments put in front go to their sale's customer.
    const payIn = added(pays).filter(onCredit);
    for (const [saleId, group] of groupRows(payIn, (p) => p.saleId)) this.creditBySale.set(saleId, group.concat(this.creditBySale.get(saleId) ?? []));
    const tied = payIn.filter((p) => this.tying.has(p.saleId));
    for (const [customerId, group] of groupRows(tied, (p) => this.customerOf(p.saleId)!)) {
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
    for (const [customerId, group] of groupRows(added(paid), (p) => p.customerId)) {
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
