// The large reads travel in the bridge's columns' shape: the records they
// answer are the ones the objects' shape gives, row for row.
import { afterEach, describe, expect, it, vi } from "vitest";
import { listPackages, listProducts } from "./catalog";
import { Db } from "./db";
import { listOpenLots } from "./lots";
import { listMovements, listMovementsSince, listSalePayments, listSalePaymentsSince, readOlderMovements, readOlderSalePayments } from "./movements";
import { useFreshDb } from "./testing/freshDb";

const fresh = useFreshDb();

const at = (day: number, hour = 12) => `2026-04-${String(day).padStart(2, "0")}T${String(hour).padStart(2, "0")}:00:00.000Z`;

/** Rows that repeat values, leave some NULL and mix storage classes in one column. */
async function fill(db: Db): Promise<void> {
  const statements = [];
  for (let i = 0; i < 12; i += 1) {
    const product = `p${i % 3}`;
    statements.push({
      query: `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, supplier, promo_starts_at, archived)
              VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 0)`,
      values: [`p${i}`, `Cerveja ${i} São João`, i % 2 ? "Marca A" : "", "c1", 2.5, 4 + i, i, i % 4 ? "un" : "cx", i % 3 ? "Distribuidora Sul" : null, i % 5 ? null : at(1)],
    });
    statements.push({
      query: "INSERT INTO product_packages (id, product_id, name, units_per_pack, price, active) VALUES ($1, $2, $3, $4, $5, 1)",
      values: [`k${i}`, product, i % 2 ? "Fardo" : "Caixa", 6 + (i % 2) * 6, 20 + i],
    });
    statements.push({
      query: `INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, expiry_date, supplier, received_at, created_at, note)
              VALUES ($1, $2, 10, $3, 2, $4, $5, $6, $6, $7)`,
      values: [`l${i}`, product, i + 1, i % 2 ? "2026-06-01" : null, "Distribuidora Sul", at(1 + (i % 2)), i === 3 ? "avaria" : null],
    });
    statements.push({
      query: `INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method, operator_name, units_per_presentation, lot_allocations_json)
              VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)`,
      values: [`m${i}`, i % 4 ? "saida" : "entrada", product, i + 1, 7.3 * i, at(1 + Math.floor(i / 3)), `s${Math.floor(i / 2)}`, i % 4 ? null : "pix", "Ana", i % 3 ? 1 : 6, i % 2 ? `[{"lotId":"l${i}","qty":1,"expiryDate":null}]` : null],
    });
    statements.push({
      query: "INSERT INTO sale_payments (id, sale_id, method, value, date, provider, installments, reconciliation_status) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
      values: [`y${i}`, `s${Math.floor(i / 2)}`, i % 3 ? "dinheiro" : "credito", 10 + i, at(1 + Math.floor(i / 3)), i % 3 ? null : "maquininha", i % 3 ? 0 : 2, "pending"],
    });
  }
  // A text in a column of numbers, and a number in a column of texts.
  statements.push({ query: "UPDATE movements SET qty = 'meia' WHERE id = 'm5'" }, { query: "UPDATE movements SET operator_name = 7 WHERE id = 'm6'" });
  await db.batch(statements);
}

const reads: [string, () => Promise<unknown[]>][] = [
  ["products", () => listProducts()],
  ["packages", () => listPackages()],
  ["open lots", () => listOpenLots()],
  ["movements", () => listMovements()],
  ["movements since", () => listMovementsSince(at(2))],
  ["older movements, by pages of two", () => readOlderMovements(at(4), { pageRows: 2 })],
  ["sale payments", () => listSalePayments()],
  ["sale payments since", () => listSalePaymentsSince(at(3))],
  ["older sale payments, by pages of two", () => readOlderSalePayments(at(4), { pageRows: 2 })],
];

describe("reads in the columns' shape", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each(reads)("%s: the same records as the objects' shape", async (_name, read) => {
    if ((await fresh.count("movements")) === 0) await fill(fresh.db);
    const select = Db.prototype.select;
    const dictionaries: unknown[] = [];
    const spy = vi.spyOn(Db.prototype, "select").mockImplementation(function (this: Db, query, values, dictionary) {
      dictionaries.push(dictionary);
      return select.call(this, query, values, dictionary);
    });
    const columns = await read();
    expect(dictionaries.length).toBeGreaterThan(0);
    expect(dictionaries.every((d) => Array.isArray(d) && d.length > 0)).toBe(true);
    spy.mockImplementation(function (this: Db, query, values) {
      return select.call(this, query, values);
    });
    const objects = await read();
    expect(objects.length).toBeGreaterThan(0);
    expect(columns).toEqual(objects);
  });
});
