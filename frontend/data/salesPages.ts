// The sales list read from the database a page at a time: the sales of a
// window that pass a filter, in the filter's order, each page starting after
// the last sale of the one before (keyset pages), with their lines and
// payments.
import { handleOf, placeholders, type Db } from "./db";
import { mapMovement, mapSalePayment } from "./mappers";
import { NO_OPERATOR } from "../domain/derived/salesInsights";
import { groupBySale, paymentsBySale, saleOf, type Sale } from "../domain/derived/salesHistory";
import {
  activeFilterCount, defaultSalesFilters, valueBound,
  type SalesCursor, type SalesFilters, type SalesListQuery, type SalesPage, type SalesReads,
} from "../domain/derived/salesFilter";

type Row = Record<string, unknown>;

/** Sales a filtered page looks at, at most. */
export const SALES_PAGE_SCAN = 2_000;

/** A sale's key as the lines give it: its sale id, or the line's own id without one. */
const keyOf = (line: string) => `COALESCE(NULLIF(${line}.sale_id, ''), ${line}.id)`;
/**
 * The sale lines of the sale `key`, with `columns` of each (`l` the line):
 * those naming it, and the line of that id when it names no sale. Each part
 * is searched by its own index, never by the type's.
 */
const linesOf = (key: string, columns: string) =>
  `SELECT ${columns} FROM movements l WHERE l.sale_id = ${key} AND +l.type = 'saida'` +
  ` UNION ALL SELECT ${columns} FROM movements l WHERE l.id = ${key} AND NULLIF(l.sale_id, '') IS NULL AND +l.type = 'saida'`;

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
      ` FROM (${linesOf(key, "l.product_id, l.date, l.rowid AS line_rowid")}) o LEFT JOIN products p ON p.id = o.product_id` +
      " ORDER BY o.date DESC, o.line_rowid ASC))",
    query,
  );

type Bound = { date: string; rowid: string; total: string };

interface Order {
  /** ORDER BY over the heads' columns. */
  by: string;
  /** The heads after `cursor` in that order. */
  after(cursor: Bound): string;
  /** The heads up to `edge` in that order, when the order walks the dates. */
  upTo?(edge: Bound): string;
}

// Equal keys keep the newest-first order: by date, equal dates in the order they were written.
const newestAfter = ({ date, rowid }: Bound) => `date <= ${date} AND (date < ${date} OR head_rowid > ${rowid})`;
const orders: Record<string, Order> = {
  recent: {
    by: "date DESC, head_rowid ASC",
    after: newestAfter,
    upTo: ({ date, rowid }) => `date >= ${date} AND (date > ${date} OR head_rowid <= ${rowid})`,
  },
  oldest: {
    by: "date ASC, head_rowid ASC",
    after: ({ date, rowid }) => `date >= ${date} AND (date > ${date} OR head_rowid > ${rowid})`,
    upTo: ({ date, rowid }) => `date <= ${date} AND (date < ${date} OR head_rowid <= ${rowid})`,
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

const orderOf = (filters: SalesFilters): Order => orders[filters.sort] ?? orders.recent;

/** Which heads a statement answers: after `after`, up to `upTo`, `limit` of them from `offset`; no limit: their count. */
export interface HeadsRange {
  after?: SalesCursor | null;
  upTo?: SalesCursor | null;
  limit?: number;
  offset?: number;
}

/**
 * The statement answering the heads (each sale's newest line, its total and
 * its rowid) of the sales passing `query` in `range`, in the query's order;
 * without a limit, their count.
 */
export function salesHeadsStatement(query: SalesListQuery, range: HeadsRange): { query: string; values: unknown[] } {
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
    `NOT EXISTS (SELECT 1 FROM (${linesOf(key, "l.date, l.rowid AS line_rowid")}) o WHERE o.date > m.date OR (o.date = m.date AND o.line_rowid < m.rowid))`,
  ];
  if (window.start > 0) where.push(`m.date >= ${bind(new Date(window.start).toISOString())}`);
  if (Number.isFinite(window.end)) where.push(`m.date <= ${bind(new Date(window.end).toISOString())}`);
  if (filters.productId) where.push(`EXISTS (SELECT 1 FROM (${linesOf(key, "l.product_id")}) WHERE product_id = ${bind(filters.productId)})`);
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
    ` (SELECT SUM(value) FROM (${linesOf(key, "l.value")})) AS total` +
    ` FROM movements m WHERE ${where.join(" AND ")}`;
  const outer: string[] = [];
  const min = valueBound(filters.minValue);
  const max = valueBound(filters.maxValue);
  if (min !== null) outer.push(`total >= ${bind(min)}`);
  if (max !== null) outer.push(`total <= ${bind(max)}`);
  const order = orderOf(filters);
  const bound = (cursor: SalesCursor): Bound => ({ date: bind(cursor.date), rowid: bind(cursor.rowid), total: bind(cursor.total) });
  if (range.after) outer.push(order.after(bound(range.after)));
  if (range.upTo && order.upTo) outer.push(order.upTo(bound(range.upTo)));
  const filtered = outer.length ? ` WHERE ${outer.join(" AND ")}` : "";
  if (range.limit === undefined) return { query: `SELECT COUNT(*) AS count FROM (${heads})${filtered}`, values };
  const offset = range.offset ? ` OFFSET ${Math.floor(range.offset)}` : "";
  return { query: `SELECT * FROM (${heads})${filtered} ORDER BY ${order.by} LIMIT ${Math.max(1, Math.floor(range.limit))}${offset}`, values };
}

const cursorOf = (head: Row): SalesCursor => ({ date: String(head.date), rowid: Number(head.head_rowid), total: Number(head.total) });

/** Whether `filters` hold anything but the order. */
const narrowed = (filters: SalesFilters) => activeFilterCount(filters) > 0;

/** The `scan`th sale of the window after `after` in the query's order, whatever the filter; null past the last. */
async function lookEdge(handle: Db, query: SalesListQuery, after: SalesCursor | null, scan: number): Promise<SalesCursor | null> {
  const everySale = { ...query, filters: { ...defaultSalesFilters, sort: query.filters.sort } };
  const look = salesHeadsStatement(everySale, { after, limit: 1, offset: Math.max(1, scan) - 1 });
  const [last] = await handle.select<Row>(look.query, look.values);
  return last ? cursorOf(last) : null;
}

/**
 * One page of the sales passing `query`, after `after` (null: the first
 * page), at most `limit` sales, each built as the in-memory history builds it
 * (`saleOf`): its lines newest first, its payment rows in their order. A sale
 * cancelled between the reads of its head and its lines is left out.
 *
 * A filtered page in date order looks at no more than `scan` sales: it may
 * come with fewer than `limit`, even none, and a `next` where its look ended,
 * so that no read walks the whole history at once.
 */
export async function readSalesPage(
  query: SalesListQuery,
  after: SalesCursor | null,
  limit: number,
  { scan = SALES_PAGE_SCAN, db }: { scan?: number; db?: Db } = {},
): Promise<SalesPage> {
  const handle = await handleOf(db);
  const edge = narrowed(query.filters) && orderOf(query.filters).upTo ? await lookEdge(handle, query, after, scan) : null;
  const statement = salesHeadsStatement(query, { after, upTo: edge, limit });
  const heads = await handle.select<Row>(statement.query, statement.values);
  const next = heads.length >= limit ? cursorOf(heads[heads.length - 1]) : edge;
  if (heads.length === 0) return { sales: [], next };
  const keys = heads.map((head) => String(head.sale_key));
  const marks = placeholders(keys.length);
  const shifted = marks.replace(/\$(\d+)/g, (_, n: string) => `$${Number(n) + keys.length}`);
  const [lineRows, paymentRows] = await Promise.all([
    handle.select<Row>(
      `SELECT * FROM movements WHERE +type = 'saida' AND (sale_id IN (${marks}) OR (id IN (${shifted}) AND NULLIF(sale_id, '') IS NULL))` +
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
  return { sales, next };
}

/**
 * How many sales pass `query`, counted a look of `scan` sales at a time (see
 * `readSalesPage`); null when `live` turned false before the count was done.
 */
export async function countSales(
  query: SalesListQuery,
  { scan = SALES_PAGE_SCAN, live = () => true, db }: { scan?: number; live?: () => boolean; db?: Db } = {},
): Promise<number | null> {
  const handle = await handleOf(db);
  // Counted in date order, whatever the list's order.
  const counted = { ...query, filters: { ...query.filters, sort: "recent" } };
  if (!narrowed(query.filters)) {
    const all = salesHeadsStatement(counted, {});
    const [row] = await handle.select<Row>(all.query, all.values);
    return Number(row?.count ?? 0);
  }
  let count = 0;
  let after: SalesCursor | null = null;
  for (;;) {
    if (!live()) return null;
    const edge = await lookEdge(handle, counted, after, scan);
    const part = salesHeadsStatement(counted, { after, upTo: edge });
    const [row] = await handle.select<Row>(part.query, part.values);
    count += Number(row?.count ?? 0);
    if (!edge) return count;
    after = edge;
  }
}

/** The sales list's reads from the database. */
export const salesReads: SalesReads = {
  page: (query, after, size) => readSalesPage(query, after, size),
  count: (query, live) => countSales(query, { live }),
};
