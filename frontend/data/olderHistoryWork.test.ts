// A ten-year shop's older history read page by page: the engine's work for
// the last page is that of the first, not that of every row before it.
import { beforeAll, describe, expect, it } from "vitest";
import { HISTORY_PAGE_ROWS, olderPageStatement, type DatedTable } from "./movements";
import { useFreshDb } from "./testing/freshDb";
import { fixture, statementWork } from "../testing/fixture";

const fresh = useFreshDb();

const CUT = "2026-02-01T03:00:00.000Z";
const CUT_SECONDS = Date.parse(CUT) / 1000;
// Ten years before the cut: a sale every 946 s, its lines (three) or payments (one or two) at one date.
const SALE_SECONDS = 946;
const sizes: [DatedTable, number, number][] = [
  ["movements", 1_000_000, 3],
  ["sale_payments", 400_000, 1.2],
];

/** `rows` rows of `table`, `perSale` to a date, all before the cut, and a day of rows after it. */
function generate(table: DatedTable, rows: number, perSale: number): string {
  const dated = (offset: string) => `strftime('%Y-%m-%dT%H:%M:%fZ', ${CUT_SECONDS} ${offset}, 'unixepoch')`;
  const sale = `CAST(i / ${perSale} AS INTEGER)`;
  const older = dated(`- (${sale} + 1) * ${SALE_SECONDS}`);
  const recent = dated(`+ i * 60`);
  const insert = (count: number, prefix: string, date: string) =>
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - 1}) ` +
    (table === "movements"
      ? `INSERT INTO movements (id, type, qty, value, date, sale_id) SELECT '${prefix}' || i, 'saida', 1, 5, ${date}, 's' || ${sale} FROM n;`
      : `INSERT INTO sale_payments (id, sale_id, method, value, date) SELECT '${prefix}' || i, 's' || ${sale}, 'pix', 5, ${date} FROM n;`);
  return `${insert(rows, "o", older)} ${insert(1_440, "r", recent)}`;
}

beforeAll(async () => {
  for (const [table, rows, perSale] of sizes) await fixture(generate(table, rows, perSale));
}, 600_000);

describe("the older history of a ten-year shop, page by page", () => {
  it.each(sizes)("%s: the last page's work is the first page's", async (table, rows) => {
    const limit = HISTORY_PAGE_ROWS;
    // The last row of the page before the last one: the last page then holds `limit` rows.
    const [edge] = await fresh.rows<{ date: string; rowid: number }>(
      `SELECT date, rowid AS rowid FROM ${table} WHERE date < $1 ORDER BY date DESC, rowid ASC LIMIT 1 OFFSET $2`,
      [CUT, rows - limit - 1],
    );
    const first = olderPageStatement(table, CUT, null, limit);
    const last = olderPageStatement(table, CUT, edge, limit);
    const firstWork = await statementWork(first.query, first.values);
    const lastWork = await statementWork(last.query, last.values);
    expect(firstWork.rows).toBe(limit);
    expect(lastWork.rows).toBe(limit);
    // Rows walked to reach the page would show as steps by the hundred thousand.
    expect(lastWork.steps, `first page ${firstWork.steps} steps, last ${lastWork.steps}`).toBeLessThan(firstWork.steps * 1.5);
  });
});
