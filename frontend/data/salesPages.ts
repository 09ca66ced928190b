// The sales list read from the database a page at a time: the sales of a
// window that pass a filter, in the filter's order, each page starting after
// the last sale of the one before (keyset pages), with their lines and
// payments.
import { handleOf, placeholders, type Db } from "./db";
import { mapMovement, mapSalePayment } from "./mappers";
import { NO_OPERATOR } from "../domain/derived/salesInsights";
import { groupBySale, paymentsBySale, saleOf, type Sale } from "../domain/derived/salesHistory";
import { valueBound, type SalesFilters } from "../domain/derived/salesFilter";
import type { HistoryWindow } from "../domain/derived/salesWindow";

type Row = Record<string, unknown>;

/** Sales per page of the list. */
export const SALES_PAGE_SIZE = 40;

/**
 * Where a page ended: its last sale's first line (its date and rowid) and
 * its total, the keys every order sorts by.
 */
export interface SalesCursor {
  date: string;
  rowid: number;
  total: number;
}

export interface SalesPage {
  sales: Sale[];
  /** Where the next page starts; null when this one was the last. */
  next: SalesCursor | null;
}

/** What the list asks for: its filter over the window's sales. */
export interface SalesListQuery {
  filters: SalesFilters;
  window: Pick<HistoryWindow, "start" | "end">;
}

/** A sale's key as the lines give it: its sale id, or the line's own id without one. */
const keyOf = (line: string) => `COALESCE(NULLIF(${line}.sale_id, ''), ${line}.id)`;
/** The sale lines of the sale `key`. */
const linesOf = (line: string, key: string) =>
  `${line}.type = 'saida' AND (${line}.sale_id = ${key} OR (${line}.id = ${key} AND NULLIF(${line}.sale_id, '') IS NULL))`;

/**
 * `text` lower-cased as far as a search for `query` (lower case) can tell:
 * lower() of the engine folds A to Z, and each other letter of the query is
 * matched by its capital too, so the text matches where its `toLowerCase`
 * would.
 */
function folded(text: string, query: string): string {
  let sql = `lower(${text})`;
  for (const letter of new Set(query)) {
    const capital = letter.toUpperCase();
    if (letter > "\u007f" && capital !== letter && capital.length === 1) sql = `replace(${sql}, '${capital}', '${letter}')`;
  }
  return sql;
}

/**
 * The text a search looks in, as `saleSearchText` joins it: the sale's key,
 * its first line's customer and operator, and each line's product label in
 * the lines' order.
 */
const searchText = (head: string, key: string, query: string) =>
  folded(
    `${key} || ' ' || COALESCE((SELECT c.name FROM customers c WHERE c.id = NULLIF(${head}.customer_id, '')), '')` +
      ` || ' ' || COALESCE(NULLIF(${head}.operator_name, ''), '${NO_OPERATOR}')` +
      ` || ' ' || (SELECT group_concat(label, ' ') FROM (SELECT CASE WHEN p.id IS NULL THEN 'Produto removido'` +
      ` ELSE trim(COALESCE(p.brand, '') || ' ' || COALESCE(p.name, '')) END AS label` +
      ` FROM movements l LEFT JOIN products p ON p.id = l.product_id WHERE ${linesOf("l", key)} ORDER BY l.date DESC, l.rowid ASC))`,
    query,
  );

interface Order {
  /** ORDER BY over the heads' columns. */
  by: string;
  /** The heads after `cursor` in that order. */
  after(cursor: { date: string; rowid: string; total: string }): string;
}

// Equal keys keep the newest-first order: by date, equal dates in the order they were written.
const newestAfter = ({ date, rowid }: { date: string; rowid: string }) => `(date < ${date} OR (date = ${date} AND head_rowid > ${rowid}))`;
const orders: Record<string, Order> = {
  recent: { by: "date DESC, head_rowid ASC", after: newestAfter },
  oldest: {
    by: "date ASC, head_rowid ASC",
    after: ({ date, rowid }) => `(date > ${date} OR (date = ${date} AND head_rowid > ${rowid}))`,
  },
  highest: {
    by: "total DESC, date DESC, head_rowid ASC",
    after: (c) => `(total < ${c.total} OR (total = ${c.total} AND ${newestAfter(c)}))`,
  },
  lowest: {
    by: "total ASC, date DESC, head_rowid ASC",
    after: (c) => `(total > ${c.total} OR (total = ${c.total} AND ${newestAfter(c)}))`,
  },
};

/**
 * The statement answering the heads (each sale's newest line, its total and
 * its rowid) of the sales passing `query`, after `after` in its order, at most
 * `limit` of them; with `limit` null, their count.
 */
export function salesHeadsStatement(query: SalesListQuery, after: SalesCursor | null, limit: number | null): { query: string; values: unknown[] } {
  const { filters, window } = query;
  const values: unknown[] = [];
  const bind = (value: unknown) => {
    values.push(value);
    return `$${values.length}`;
  };
  const key = keyOf("m");
  const where = [
    "m.type = 'saida'",
    // The newest of its sale's lines (equal dates: the first written) stands for the sale.
    `NOT EXISTS (SELECT 1 FROM movements o WHERE ${linesOf("o", key)} AND (o.date > m.date OR (o.date = m.date AND o.rowid < m.rowid)))`,
  ];
  if (window.start > 0) where.push(`m.date >= ${bind(new Date(window.start).toISOString())}`);
  if (Number.isFinite(window.end)) where.push(`m.date <= ${bind(new Date(window.end).toISOString())}`);
  if (filters.productId) where.push(`EXISTS (SELECT 1 FROM movements l WHERE ${linesOf("l", key)} AND l.product_id = ${bind(filters.productId)})`);
  if (filters.customerId) where.push(`COALESCE(m.customer_id, '') = ${bind(filters.customerId)}`);
  if (filters.operatorName) where.push(`COALESCE(NULLIF(m.operator_name, ''), '${NO_OPERATOR}') = ${bind(filters.operatorName)}`);
  if (filters.paymentMethod) {
    const method = bind(filters.paymentMethod);
    // Without payment rows a sale was paid whole by its first line's method.
    where.push(
      `(EXISTS (SELECT 1 FROM sale_payments sp WHERE sp.sale_id = ${key} AND sp.method = ${method})` +
        ` OR (NOT EXISTS (SELECT 1 FROM sale_payments sp WHERE sp.sale_id = ${key}) AND m.payment_method = ${method}))`,
    );
  }
  const text = filters.query.trim().toLowerCase();
  if (text) where.push(`instr(${searchText("m", key, text)}, ${bind(text)}) > 0`);
  const heads =
    `SELECT m.rowid AS head_rowid, m.date AS date, ${key} AS sale_key,` +
    ` (SELECT SUM(l.value) FROM movements l WHERE ${linesOf("l", key)}) AS total` +
    ` FROM movements m WHERE ${where.join(" AND ")}`;
  const outer: string[] = [];
  const min = valueBound(filters.minValue);
  const max = valueBound(filters.maxValue);
  if (min !== null) outer.push(`total >= ${bind(min)}`);
  if (max !== null) outer.push(`total <= ${bind(max)}`);
  const order = orders[filters.sort] ?? orders.recent;
  if (limit === null) {
    return { query: `SELECT COUNT(*) AS count FROM (${heads})${outer.length ? ` WHERE ${outer.join(" AND ")}` : ""}`, values };
  }
  if (after) outer.push(order.after({ date: bind(after.date), rowid: bind(after.rowid), total: bind(after.total) }));
  const filtered = outer.length ? ` WHERE ${outer.join(" AND ")}` : "";
  return { query: `SELECT * FROM (${heads})${filtered} ORDER BY ${order.by} LIMIT ${Math.max(1, Math.floor(limit))}`, values };
}

/**
 * One page of the sales passing `query`, after `after` (null: the first
 * page), at most `limit` sales, each built as the in-memory history builds it
 * (`saleOf`): its lines newest first, its payment rows in their order. A sale
 * cancelled between the reads of its head and its lines is left out.
 */
export async function readSalesPage(query: SalesListQuery, after: SalesCursor | null, limit = SALES_PAGE_SIZE, db?: Db): Promise<SalesPage> {
  const handle = await handleOf(db);
  const statement = salesHeadsStatement(query, after, limit);
  const heads = await handle.select<Row>(statement.query, statement.values);
  if (heads.length === 0) return { sales: [], next: null };
  const keys = heads.map((head) => String(head.sale_key));
  const marks = placeholders(keys.length);
  const shifted = marks.replace(/\$(\d+)/g, (_, n: string) => `$${Number(n) + keys.length}`);
  const [lineRows, paymentRows] = await Promise.all([
    handle.select<Row>(
      `SELECT * FROM movements WHERE type = 'saida' AND (sale_id IN (${marks}) OR (id IN (${shifted}) AND NULLIF(sale_id, '') IS NULL))` +
        " ORDER BY date DESC, rowid ASC",
      [...keys, ...keys],
    ),
    handle.select<Row>(`SELECT * FROM sale_payments WHERE sale_id IN (${marks}) ORDER BY date DESC, rowid ASC`, keys),
  ]);
  const lines = groupBySale(lineRows.map(mapMovement));
  const payments = paymentsBySale(paymentRows.map(mapSalePayment));
  const sales: Sale[] = [];
  for (const key of keys) {
    const items = lines.get(key);
    if (items) sales.push(saleOf(key, items, payments.get(key)));
  }
  const last = heads[heads.length - 1];
  const next = heads.length < limit ? null : { date: String(last.date), rowid: Number(last.head_rowid), total: Number(last.total) };
  return { sales, next };
}

/** How many sales pass `query`. */
export async function countSales(query: SalesListQuery, db?: Db): Promise<number> {
  const statement = salesHeadsStatement(query, null, null);
  const [row] = await (await handleOf(db)).select<Row>(statement.query, statement.values);
  return Number(row?.count ?? 0);
}
