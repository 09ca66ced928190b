// The summaries the database keeps of the older rows, read in the shapes the
// whole history's figures add to the rows in memory.
import type { OlderCustomer, OlderSums, ProductSums } from "../domain/derived/olderSums";
import type { OperatorSales } from "../domain/derived/operatorSales";
import { handleOf, type Db } from "./db";

type Row = Record<string, unknown>;

/**
 * The UTC hours the hourly summaries answer for: from 1970 (where the period
 * "tudo" starts) to the hour before `$1`, the instant the rows in memory start
 * from. Start-up reads those rows by `date >= $1` with `$1` on a UTC hour, so
 * a row stored as the host writes dates (UTC, ISO) is on one side only.
 */
const OLDER_HOURS = "hour >= '1970-01-01T00' AND hour < strftime('%Y-%m-%dT%H', $1)";

/** Sale lines, expenses and losses by operator ('' when none). */
const OPERATOR_SUMS = `SELECT operator, total(revenue) AS revenue, total(items) AS items, total(expenses) AS expenses,
    total(losses) AS losses, sum(sales) AS sales
  FROM summary_hours WHERE ${OLDER_HOURS} GROUP BY operator`;

/** Payments by method, with the lines of sales without payment rows under their own method. */
const METHOD_SUMS = `SELECT method, total(value) + total(unpaid_value) AS value
  FROM summary_payment_hours WHERE ${OLDER_HOURS} GROUP BY method`;

const PRODUCT_SUMS = `SELECT product_id, total(qty) AS qty, total(value) AS value
  FROM summary_product_hours WHERE ${OLDER_HOURS} GROUP BY product_id`;

/**
 * Each customer's summary, whatever the dates, less what the rows from `$1`
 * on add to it: their sale lines dated from `$1`, and the store-credit
 * payments dated from `$1` of sales with such a line of theirs (the ones
 * memory ties to them). A sum with nothing left is 0, not a remainder of the
 * subtraction. One statement, so both sides are read at one instant.
 */
const CUSTOMER_SUMS = `WITH recent AS (
    SELECT customer_id, total(value) AS purchases, count(*) AS lines, count(DISTINCT sale_id) + sum(sale_id IS NULL) AS sales
      FROM (SELECT NULLIF(customer_id, '') AS customer_id, NULLIF(sale_id, '') AS sale_id, value
              FROM movements WHERE type = 'saida' AND date >= $1)
     WHERE customer_id IS NOT NULL GROUP BY customer_id),
  tied AS (
    SELECT DISTINCT sale_id, customer_id FROM movements
     WHERE type = 'saida' AND date >= $1 AND NULLIF(customer_id, '') IS NOT NULL AND NULLIF(sale_id, '') IS NOT NULL),
  credit AS (
    SELECT t.customer_id, total(p.value) AS fiado, count(*) AS payments
      FROM sale_payments p JOIN tied t ON t.sale_id = p.sale_id
     WHERE p.method = 'fiado' AND p.date >= $1 GROUP BY t.customer_id),
  older AS (
    SELECT c.customer_id, c.lines - COALESCE(r.lines, 0) AS lines, c.purchases - COALESCE(r.purchases, 0) AS purchases,
           c.sales - COALESCE(r.sales, 0) AS sales, c.last_purchase, c.fiado - COALESCE(f.fiado, 0) AS fiado
      FROM summary_customers c
      LEFT JOIN recent r ON r.customer_id = c.customer_id
      LEFT JOIN credit f ON f.customer_id = c.customer_id)
  SELECT customer_id, iif(lines > 0, purchases, 0) AS purchases, sales, iif(lines > 0, last_purchase, NULL) AS last_purchase,
         iif(abs(fiado) < 0.005, 0, fiado) AS fiado
    FROM older WHERE lines > 0 OR abs(fiado) >= 0.005`;

const num = (value: unknown) => Number(value) || 0;

/**
 * What the summaries say of the rows dated before `before` (an ISO instant on
 * a UTC hour). Store-credit payments are whole cents each: a customer's
 * store credit under half a cent after the subtraction is none.
 */
export async function readOlderSums(before: string, db?: Db): Promise<OlderSums> {
  const handle = await handleOf(db);
  const [operatorRows, methodRows, productRows, customerRows] = await Promise.all(
    [OPERATOR_SUMS, METHOD_SUMS, PRODUCT_SUMS, CUSTOMER_SUMS].map((query) => handle.select<Row>(query, [before])),
  );
  const totals = { revenue: 0, items: 0, expenses: 0, losses: 0, sales: 0 };
  const operators = new Map<string, OperatorSales>();
  for (const row of operatorRows) {
    const revenue = num(row.revenue);
    const sales = num(row.sales);
    totals.revenue += revenue;
    totals.items += num(row.items);
    totals.expenses += num(row.expenses);
    totals.losses += num(row.losses);
    totals.sales += sales;
    // Lines without an operator count for nobody.
    if (row.operator !== "" && sales > 0) operators.set(String(row.operator), { sales, revenue });
  }
  const methods = new Map<string, number>(methodRows.map((row) => [String(row.method), num(row.value)]));
  const products = new Map<string, ProductSums>(productRows.map((row) => [String(row.product_id), { qty: num(row.qty), value: num(row.value) }]));
  const customers = new Map<string, OlderCustomer>(
    customerRows.map((row) => [
      String(row.customer_id),
      { total: num(row.purchases), count: num(row.sales), last: row.last_purchase == null ? null : String(row.last_purchase), fiado: num(row.fiado) },
    ]),
  );
  return { before, totals, products, methods, operators, customers };
}
