// The sales history kept up to date as sales are recorded or cancelled and as the older history is
// read behind the recent one, instead of grouped again out of every movement on each change.
import type { Movement, SalePayment } from "../records";
import { mapInSlices, slicesOf } from "../tasks";
import { AheadOf, appendedRun, listChange, type ListChange } from "./listChange";
import { isSaleLine, newestFirst, rowTime, saleKey, saleLinesOf } from "./saleLines";
import { groupBySale, paymentsBySale, saleOf, type Sale } from "./salesHistory";

/** The sales of a run of older rows, made ahead: what the index would group and make out of them when they are appended. */
export interface OlderSales {
  /** Their sale lines by sale, newest first. */
  groups: Map<string, Movement[]>;
  /** Their payment rows by sale, in list order. */
  payments: Map<string, SalePayment[]>;
  /** A sale per group, in the groups' order, made with those payment rows alone. */
  sales: Sale[];
  byId: Map<string, Sale>;
}

/** The sales made ahead, taken by the index update that appends their rows or by an index made on exactly those rows. */
export const olderSales = new AheadOf<OlderSales>();

/** Rows worked on between two yields while the older sales are made. */
const AHEAD_SLICE = 5_000;

/**
 * Makes, in slices, the sales of older movements and payment rows about to be
 * appended behind the lists, and holds them for the update that appends
 * exactly these rows: it then joins them to the sales listed instead of
 * grouping the rows itself.
 */
export async function prepareOlderSales(movements: readonly Movement[], salePayments: readonly SalePayment[]): Promise<void> {
  const groups = new Map<string, Movement[]>();
  const lines: Movement[] = [];
  await slicesOf(movements, (part) => lines.push(...saleLinesOf(part)), AHEAD_SLICE);
  await slicesOf(newestFirst(lines), (part) => groupBySale(part, groups), AHEAD_SLICE);
  const payments = new Map<string, SalePayment[]>();
  await slicesOf(salePayments, (part) => paymentsBySale(part, payments), AHEAD_SLICE);
  const sales = await mapInSlices([...groups], ([id, items]) => saleOf(id, items, payments.get(id)), AHEAD_SLICE);
  const byId = new Map<string, Sale>();
  await slicesOf(sales, (part) => part.forEach((sale) => byId.set(sale.id, sale)), AHEAD_SLICE);
  olderSales.hold([movements, salePayments], { groups, payments, sales, byId });
}

/** `held` and `more` in one map, `held`'s entries kept where both have a key: the larger map is filled and answered. */
function joined<K, V>(held: Map<K, V>, more: Map<K, V>): Map<K, V> {
  if (held.size >= more.size) {
    for (const [key, value] of more) if (!held.has(key)) held.set(key, value);
    return held;
  }
  for (const [key, value] of held) more.set(key, value);
  return more;
}

/** The instant a sale is placed by: its newest line's; undated sales go last, as `newestFirst` puts them. */
function saleTime(sale: Sale): number {
  const time = rowTime(sale.items[0]);
  return Number.isNaN(time) ? -Infinity : time;
}

/** Where `sale` is in `sales` (newest first): among those of its instant, found by halving; -1 when it is not. */
function placeOf(sales: readonly Sale[], sale: Sale): number {
  const time = saleTime(sale);
  for (let at = firstPlaced(sales, time, true); at < sales.length && saleTime(sales[at]) === time; at += 1) if (sales[at] === sale) return at;
  return -1;
}

/** The keys of both maps, looked up from the smaller. */
function common(a: ReadonlyMap<string, unknown>, b: ReadonlyMap<string, unknown>): string[] {
  const [small, large] = a.size <= b.size ? [a, b] : [b, a];
  const out: string[] = [];
  for (const key of small.keys()) if (large.has(key)) out.push(key);
  return out;
}

function placeAt(places: number[] | "start" | "end", index: number, end: number): number {
  return places === "start" ? 0 : places === "end" ? end : places[index];
}

/**
 * The first place in `sales` (newest first) for a sale placed at `time`: put
 * in front of the lists (`inFront`), its lines come before those of the sales
 * as new as it, so it goes before them; read behind, after them.
 */
function firstPlaced(sales: readonly Sale[], time: number, inFront: boolean): number {
  let low = 0;
  let high = sales.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    const at = saleTime(sales[middle]);
    if (inFront ? at <= time : at < time) high = middle;
    else low = middle + 1;
  }
  return low;
}

/**
 * `salesHistory(movements, salePayments)` brought up to date by `update`
 * rather than made anew, answering the same sales in the same order with the
 * same items, totals and payments. A sale recorded (its lines and payments put
 * in front of the lists) goes where its newest line places it among the sales,
 * found by halving; a sale cancelled (its lines and payments taken out) goes;
 * either costs that sale and one copy of the list of sales. Older rows read
 * behind the lists cost those rows, and payment rows put in front or taken out
 * redo only their sales. A sale that loses its newest line but keeps others,
 * lines put in front for a sale already listed, and any other change rebuild.
 * Sales that did not change keep their objects; the list of sales is a new
 * array whenever a sale changed, and is never changed once handed out.
 */
export class SalesIndex {
  private movements: readonly Movement[] = [];
  private salePayments: readonly SalePayment[] = [];
  private sales: Sale[] = [];
  private byId = new Map<string, Sale>();
  /** Every payment row by sale id, in list order, sales or not (their lines may be read later). */
  private payments = new Map<string, SalePayment[]>();

  /**
   * Made from the sales of exactly these lists when they were made ahead (the
   * recent history before "ready"); from those of the rows behind the recent
   * ones when the lists end with the older rows made ahead (the first index
   * made once the older history is in), joined as an update would join them.
   */
  constructor(movements: readonly Movement[], salePayments: readonly SalePayment[]) {
    const ahead = olderSales.take([movements, salePayments]);
    if (!ahead) {
      const heads = olderSales.heldBehind([movements, salePayments]);
      this.rebuild(heads ? movements.slice(0, heads[0]) : movements, heads ? salePayments.slice(0, heads[1]) : salePayments);
      if (heads) this.update(movements, salePayments);
      return;
    }
    this.movements = movements;
    this.salePayments = salePayments;
    this.payments = ahead.payments;
    this.byId = ahead.byId;
    this.sales = ahead.sales;
  }

  /** Every sale, newest first: what `salesHistory` answers for the lists last given. */
  get salesHistory(): Sale[] {
    return this.sales;
  }

  update(movements: readonly Movement[], salePayments: readonly SalePayment[]): this {
    if (movements === this.movements && salePayments === this.salePayments) return this;
    const lines = listChange(this.movements, movements);
    const payments = listChange(this.salePayments, salePayments);
    const runs = [appendedRun(lines, this.movements.length === 0), appendedRun(payments, this.salePayments.length === 0)];
    this.movements = movements;
    this.salePayments = salePayments;
    // Older rows whose sales were made ahead.
    const ahead = runs[0] && runs[1] && runs[0].length + runs[1].length > 0 ? olderSales.take([runs[0], runs[1]]) : undefined;
    if (!this.apply(lines, payments, ahead)) this.rebuild(movements, salePayments);
    return this;
  }

  private rebuild(movements: readonly Movement[], salePayments: readonly SalePayment[]) {
    this.movements = movements;
    this.salePayments = salePayments;
    this.payments = paymentsBySale(salePayments);
    this.byId.clear();
    this.sales = this.made(groupBySale(newestFirst(saleLinesOf(movements))));
  }

  /** New sales from their groups of lines, in the groups' order. */
  private made(groups: Map<string, Movement[]>): Sale[] {
    const out: Sale[] = [];
    for (const [id, items] of groups) {
      const sale = saleOf(id, items, this.payments.get(id));
      this.byId.set(id, sale);
      out.push(sale);
    }
    return out;
  }

  /**
   * The changes applied; false when they call for a rebuild (what was
   * changed by then is internal: the rebuild replaces it).
   */
  private apply(lines: ListChange<Movement>, pays: ListChange<SalePayment>, ahead: OlderSales | undefined): boolean {
    if (lines.kind === "rebuild" || pays.kind === "rebuild") return false;

    // The payment rows first: sales made or redone below read them.
    const paid = new Set<string>();
    /** Sales whose payment rows now hold rows put with rows held before. */
    let repaid: readonly string[] = [];
    if (pays.kind !== "same") {
      if (!this.takePayments(pays.removed, paid)) return false;
      const groups = ahead?.payments ?? paymentsBySale(pays.kind === "front" ? pays.added : pays.appended);
      const put = this.putPayments(groups, !ahead && pays.kind === "front");
      for (const id of put.listed) paid.add(id);
      repaid = put.joined;
    }

    /** Sales whose lines all went. */
    const gone = new Set<string>();
    /** Sales that keep their place, with their lines now. */
    const changed = new Map<string, Movement[]>();
    let front = new Map<string, Movement[]>();
    let back = new Map<string, Movement[]>();
    if (lines.kind !== "same") {
      const out = lines.removed.filter(isSaleLine);
      if (out.length > 0) {
        const taken = new Set(out);
        for (const key of new Set(out.map(saleKey))) {
          const sale = this.byId.get(key);
          if (!sale) return false;
          const items = sale.items.filter((line) => !taken.has(line));
          // A sale that loses its newest line but keeps others may move.
          if (items.length === 0) gone.add(key);
          else if (items[0] !== sale.items[0]) return false;
          else changed.set(key, items);
        }
      }
      const arriving = ahead ? [] : (lines.kind === "front" ? lines.added : lines.appended).filter(isSaleLine);
      if (ahead || arriving.length > 0) {
        // Each new sale goes where its newest line puts it: put in front, before the sales listed
        // as new as it or older; read behind, after those as new as it or newer.
        const groups = ahead?.groups ?? groupBySale(newestFirst(arriving));
        for (const key of common(groups, this.byId)) {
          // Lines put in front of a sale listed would move it.
          if ((!ahead && lines.kind === "front") || gone.has(key)) return false;
          // Older lines of a sale listed: merged behind its equal-dated lines (the sort keeps the
          // order of equal ones), its newest line kept.
          const was = this.byId.get(key)!;
          const items = newestFirst([...(changed.get(key) ?? was.items), ...groups.get(key)!]);
          if (items[0] !== was.items[0]) return false;
          changed.set(key, items);
          groups.delete(key);
        }
        if (!ahead && lines.kind === "front") front = groups;
        else back = groups;
      }
    }

    // Sales listed whose payment rows changed keep their lines.
    for (const id of paid) {
      const sale = this.byId.get(id);
      if (sale && !gone.has(id) && !changed.has(id)) changed.set(id, sale.items);
    }
    if (gone.size === 0 && changed.size === 0 && front.size === 0 && back.size === 0) return true;

    // Where each change falls in the list of sales, found by halving on the sales' instants.
    const inPlace: { at: number; sale: Sale | null }[] = [];
    for (const [id, items] of changed) {
      const at = placeOf(this.sales, this.byId.get(id)!);
      if (at < 0) return false;
      const sale = saleOf(id, items, this.payments.get(id));
      this.byId.set(id, sale);
      inPlace.push({ at, sale });
    }
    for (const id of gone) {
      const at = placeOf(this.sales, this.byId.get(id)!);
      if (at < 0) return false;
      this.byId.delete(id);
      inPlace.push({ at, sale: null });
    }
    inPlace.sort((a, b) => a.at - b.at);
    // New sales in the order they were made, which is theirs, so their places never decrease.
    const added = ahead ? this.adopted(ahead, repaid) : lines.kind === "front" ? this.made(front) : this.made(back);
    const places = this.placesOf(added, !ahead && lines.kind === "front");
    // One copy of the list of sales: each new sale before the sale at its place, and each sale
    // changed or gone replaced or skipped.
    if (inPlace.length === 0 && (places === "start" || places === "end")) {
      this.sales = places === "start" ? added.concat(this.sales) : this.sales.concat(added);
      return true;
    }
    const next = new Array<Sale>(this.sales.length + added.length - gone.size);
    let w = 0;
    let a = 0;
    let e = 0;
    for (let r = 0; r < this.sales.length; r += 1) {
      while (a < added.length && placeAt(places, a, this.sales.length) === r) next[w++] = added[a++];
      if (e < inPlace.length && inPlace[e].at === r) {
        const sale = inPlace[e++].sale;
        if (sale) next[w++] = sale;
      } else next[w++] = this.sales[r];
    }
    while (a < added.length) next[w++] = added[a++];
    this.sales = next;
    return true;
  }

  /**
   * The places of new sales (in their order) among the sales listed, as
   * "start" or "end" when all of them go there: put in front, before the sales
   * as new as each or older; read behind, after those as new as each or newer.
   */
  private placesOf(added: readonly Sale[], inFront: boolean): number[] | "start" | "end" {
    if (added.length === 0) return "end";
    if (inFront && firstPlaced(this.sales, saleTime(added[added.length - 1]), true) === 0) return "start";
    if (!inFront && firstPlaced(this.sales, saleTime(added[0]), false) === this.sales.length) return "end";
    return added.map((sale) => firstPlaced(this.sales, saleTime(sale), inFront));
  }

  /**
   * The sales made ahead, now listed: those merged into a sale listed (gone
   * from the groups) left out, and those whose payment rows joined rows held
   * before made again.
   */
  private adopted(ahead: OlderSales, repaid: readonly string[]): Sale[] {
    const redo = new Set(repaid.filter((id) => ahead.groups.has(id)));
    let sales = ahead.sales;
    if (sales.length !== ahead.groups.size || redo.size > 0) {
      sales = [];
      for (const sale of ahead.sales) {
        if (!ahead.groups.has(sale.id)) continue;
        if (!redo.has(sale.id)) sales.push(sale);
        else {
          const again = saleOf(sale.id, sale.items, this.payments.get(sale.id));
          ahead.byId.set(sale.id, again);
          sales.push(again);
        }
      }
    }
    this.byId = joined(this.byId, ahead.byId);
    return sales;
  }

  /** Takes the rows out of their sales' payments; false when a row was not listed. */
  private takePayments(rows: readonly SalePayment[], paid: Set<string>): boolean {
    if (rows.length === 0) return true;
    const taken = new Set(rows);
    for (const id of new Set(rows.map((row) => row.saleId))) {
      const held = this.payments.get(id);
      if (!held) return false;
      const left = held.filter((row) => !taken.has(row));
      if (left.length === held.length) return false;
      if (left.length > 0) this.payments.set(id, left);
      else this.payments.delete(id);
      paid.add(id);
    }
    return true;
  }

  /**
   * Puts the rows, by sale, before (`inFront`) or after their sales' payments,
   * in their order (`groups` is taken); answers the sales listed among theirs
   * and the sales whose rows were put with rows held before.
   */
  private putPayments(groups: Map<string, SalePayment[]>, inFront: boolean): { listed: string[]; joined: string[] } {
    const joined: string[] = [];
    if (groups.size === 0) return { listed: [], joined };
    const listed = common(groups, this.byId);
    if (groups.size <= this.payments.size) {
      for (const [id, group] of groups) {
        const held = this.payments.get(id);
        if (held) joined.push(id);
        this.payments.set(id, held ? (inFront ? group.concat(held) : held.concat(group)) : group);
      }
    } else {
      // More sales arrive than are held (the older history): the held ones go into the new.
      for (const [id, held] of this.payments) {
        const group = groups.get(id);
        if (group) joined.push(id);
        groups.set(id, group ? (inFront ? group.concat(held) : held.concat(group)) : held);
      }
      this.payments = groups;
    }
    return { listed, joined };
  }
}
