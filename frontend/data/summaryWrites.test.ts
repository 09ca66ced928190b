// The summary tables after the page's own writes (a sale as the register
// writes it, a cancel, store credit paid, an expense edited), against what
// the rebuild statements make of the same rows.
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { insertCustomer, insertCustomerPayment, readCustomerAccount } from "./customers";
import { Db, withTransaction } from "./db";
import {
  deleteMovements,
  deleteSalePaymentsBySale,
  insertCancelledSale,
  insertMovement,
  movementInsert,
  salePaymentInsert,
  updateExpense,
  updateSalePaymentReconciliation,
} from "./movements";
import { useFreshDb } from "./testing/freshDb";
import type { Movement, SalePaymentInput } from "../domain/records";

const fresh = useFreshDb();

const TABLES = ["summary_hours", "summary_payment_hours", "summary_product_hours", "summary_customers", "summary_product_pairs"];

/** The rebuild statements: those of the last migration holding them, from its mark on. */
function rebuildStatements(): string[] {
  const folder = resolve(__dirname, "../../src/main/migrations");
  const mark = "-- summaries rebuilt from here";
  const text = readdirSync(folder)
    .filter((name) => /^\d{4}_.*\.sql$/.test(name))
    .sort()
    .map((name) => readFileSync(join(folder, name), "utf8"))
    .filter((sql) => sql.includes(mark))
    .at(-1)!;
  return text
    .slice(text.indexOf(mark))
    .split(/;\s*\n/)
    .map((statement) => statement.replace(/^--.*$/gm, "").trim())
    .filter((statement) => statement.length > 0);
}

type Rows = Record<string, Record<string, unknown>[]>;

async function summaries(db: Db): Promise<Rows> {
  const out: Rows = {};
  for (const table of TABLES) out[table] = await db.select(`SELECT * FROM ${table} ORDER BY 1, 2`);
  return out;
}

/** What the rebuild makes of the rows now, in a transaction rolled back after. */
async function rebuilt(): Promise<Rows> {
  const tx = new Db(fresh.db.sql, await fresh.db.sql.begin());
  try {
    for (const statement of rebuildStatements()) await tx.execute(statement);
    return await summaries(tx);
  } finally {
    await fresh.db.sql.rollback(tx.tx!);
  }
}

/** Row for row: texts and counts exactly, sums within 1e-9 relative. */
function expectSame(kept: Rows, made: Rows) {
  for (const table of TABLES) {
    expect(kept[table].length, table).toBe(made[table].length);
    made[table].forEach((row, i) => {
      for (const [column, value] of Object.entries(row)) {
        const other = kept[table][i][column];
        if (typeof value === "number" && !Number.isInteger(value)) {
          expect(Math.abs(Number(other) - value), `${table}[${i}].${column}`).toBeLessThanOrEqual(1e-9 * Math.max(1, Math.abs(value)));
        } else expect(other, `${table}[${i}].${column}`).toEqual(value);
      }
    });
  }
}

const at = "2026-04-02T13:40:00.000Z";

function saleLine(id: string, saleId: string, productId: string, qty: number, value: number, customerId: string | null): Partial<Movement> {
  return { id, type: "saida", productId, qty, value, date: at, saleId, customerId, operatorName: "Rita", baseValue: value, discountAmount: 0, additionAmount: 0 };
}

function salePayment(id: string, saleId: string, method: string, value: number): SalePaymentInput {
  return { id, saleId, method, value, date: at } as SalePaymentInput;
}

/** A sale as the register writes it: its lines and payments in one batch of one transaction. */
function sell(lines: Partial<Movement>[], payments: SalePaymentInput[]) {
  return withTransaction((tx) => tx.batch([...lines.map((l) => movementInsert(l).statement), ...payments.map(salePaymentInsert)]));
}

describe("summaries written with their rows", () => {
  it("follow each write of the page and equal the rebuild; a customer's summary is what the account reads", async () => {
    await insertCustomer({ id: "c1", name: "Ana", createdAt: at });
    const steps: [string, () => Promise<unknown>][] = [
      [
        "a sale on credit for a customer",
        () =>
          sell(
            [saleLine("a1", "s1", "p1", 2, 11.8, "c1"), saleLine("a2", "s1", "p2", 1, 4.5, "c1"), saleLine("a3", "s1", "p1", 1, 5.9, "c1")],
            [salePayment("q1", "s1", "dinheiro", 10), salePayment("q2", "s1", "fiado", 12.2)],
          ),
      ],
      ["a sale without a customer, paid by pix", () => sell([saleLine("b1", "s2", "p2", 3, 13.5, null), saleLine("b2", "s2", "p3", 1, 7, null)], [salePayment("q3", "s2", "pix", 20.5)])],
      ["store credit paid", () => insertCustomerPayment({ id: "k1", customerId: "c1", value: 7.2, date: at })],
      ["an expense", () => insertMovement({ id: "e1", type: "despesa", value: 80, date: at, categoria: "Aluguel", operatorName: "Rita" })],
      ["the expense edited into another day", () => updateExpense("e1", { categoria: "Aluguel", value: 95.5, date: "2026-04-01T09:00:00.000Z" })],
      [
        "a card payment reconciled",
        () => updateSalePaymentReconciliation({ id: "q3", value: 20.5, grossValue: 20.5, feeRate: 1.5, reconciliationStatus: "conciliado" } as never),
      ],
      [
        "the pix sale cancelled",
        () =>
          withTransaction(async (tx) => {
            await deleteMovements(["b1", "b2"], tx);
            await insertCancelledSale({ id: "x1", date: at, total: 20.5, itemCount: 4, operatorName: "Rita" }, tx);
            await deleteSalePaymentsBySale(["s2"], tx);
          }),
      ],
    ];
    for (const [what, write] of steps) {
      await write();
      const kept = await summaries(fresh.db);
      expect(kept.summary_hours.length, what).toBeGreaterThan(0);
      expectSame(kept, await rebuilt());
    }

    const account = await readCustomerAccount("c1");
    const [customer] = await fresh.rows<{ purchases: number; sales: number; fiado: number; paid: number }>(
      "SELECT purchases, sales, fiado, paid FROM summary_customers WHERE customer_id = 'c1'",
    );
    expect(customer.purchases).toBeCloseTo(account.purchases, 9);
    expect(customer.fiado).toBeCloseTo(account.fiado, 9);
    expect(customer.paid).toBeCloseTo(account.payments.reduce((sum, p) => sum + p.value, 0), 9);
    expect(customer.sales).toBe(1);
    // The cancelled sale left nothing behind: its products and payment method are gone from the summaries.
    expect(await fresh.count("summary_product_hours", "product_id = 'p3'")).toBe(0);
    expect(await fresh.count("summary_payment_hours", "method = 'pix'")).toBe(0);
    expect(await fresh.rows("SELECT first_id, second_id, sales FROM summary_product_pairs")).toEqual([{ first_id: "p1", second_id: "p2", sales: 1 }]);
  });
});
