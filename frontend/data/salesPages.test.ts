// The sales list's pages against the real host: every filter and order gives
// the sales the in-memory list gives, page after page, whatever the page size.
import { beforeAll, describe, expect, it } from "vitest";
import { insertProduct, listProducts } from "./catalog";
import { insertCustomer, listCustomers } from "./customers";
import { insertMovement, insertSalePayment, listMovements, listSalePayments } from "./movements";
import { countSales, readSalesPage } from "./salesPages";
import { useFreshDb } from "./testing/freshDb";
import { customerById, productById } from "../domain/derived/lookups";
import { defaultSalesFilters, filterSales, searchIndex, sortSales, type SalesCursor, type SalesFilters, type SalesListQuery } from "../domain/derived/salesFilter";
import { salesHistory } from "../domain/derived/salesHistory";
import { splitByWindow, type HistoryWindow } from "../domain/derived/salesWindow";
import type { Movement } from "../domain/records";

const fresh = useFreshDb();

const at = (day: number, hour = 12) => `2026-03-${String(day).padStart(2, "0")}T${String(hour).padStart(2, "0")}:00:00.000Z`;
const line = (over: Partial<Movement>): Partial<Movement> => ({ type: "saida", qty: 1, value: 5, ...over });

beforeAll(async () => {
  const product = (id: string, brand: string, name: string) => insertProduct({ id, brand, name, categoryId: "long_neck", price: 5, cost: 2, qty: 5, unit: "un" });
  await product("p1", "Skol", "Lata");
  await product("p2", "", "Água Mineral");
  await product("p3", "BRAHMA", "DUPLO MALTE");
  await product("p4", "Cachaça", "YPIÓCA OURO");
  await insertCustomer({ id: "c1", name: "JOSÉ Silva" });
  await insertCustomer({ id: "c2", name: "Maria Souza" });
  const lines: Partial<Movement>[] = [
    // Two lines, two payment rows.
    line({ id: "a1", saleId: "sa", productId: "p1", date: at(20), customerId: "c1", operatorName: "ANDRÉ", value: 3.3 }),
    line({ id: "a2", saleId: "sa", productId: "p4", date: at(20), customerId: "c1", operatorName: "ANDRÉ", value: 6.7 }),
    // Two sales at the same instant; the first has no payment rows.
    line({ id: "b1", saleId: "sb", productId: "p2", date: at(18), paymentMethod: "dinheiro", value: 3 }),
    line({ id: "c1", saleId: "sc", productId: "p3", date: at(18), operatorName: "Bia", value: 6 }),
    // A line written before sales had ids, of a product since deleted.
    line({ id: "dd", productId: "gone", date: at(15), paymentMethod: "pix", operatorName: "Bia", value: 10 }),
    // Lines at two instants: the newest dates the sale.
    line({ id: "e1", saleId: "se", productId: "p2", date: at(10, 9), operatorName: "Bia", paymentMethod: "credito", value: 3 }),
    line({ id: "e2", saleId: "se", productId: "p1", date: at(10, 11), operatorName: "Bia", paymentMethod: "credito", value: 7 }),
    line({ id: "f1", saleId: "sf", productId: "p4", date: at(2), customerId: "c2", operatorName: "André", paymentMethod: "fiado", value: 40 }),
    line({ id: "g1", saleId: "sg", productId: "p3", date: at(2), customerId: "gone", value: 6 }),
    // Not a sale.
    { id: "x1", type: "entrada", productId: "p1", qty: 10, value: 20, date: at(19) },
  ];
  for (const l of lines) await insertMovement(l);
  await insertSalePayment({ id: "pa1", saleId: "sa", method: "pix", value: 5, date: at(20) });
  await insertSalePayment({ id: "pa2", saleId: "sa", method: "dinheiro", value: 5, date: at(20) });
  await insertSalePayment({ id: "pc1", saleId: "sc", method: "debito", value: 6, date: at(18) });
});

const everything: HistoryWindow = { start: 0, end: Infinity, previous: null };
const march = (from: number, to: number): HistoryWindow => ({ start: Date.parse(at(from, 0)), end: Date.parse(at(to, 23)), previous: null });

/** Every page of `query`, `size` sales at a time, each looking at `scan` sales. */
async function allPages(query: SalesListQuery, size: number, scan = 2000): Promise<string[]> {
  const ids: string[] = [];
  let after: SalesCursor | null = null;
  for (let page = 0; page < 40; page += 1) {
    const read = await readSalesPage(query, after, size, { scan });
    ids.push(...read.sales.map((s) => s.id));
    if (!read.next) return ids;
    after = read.next;
  }
  throw new Error("the pages did not end");
}

/** The same list from every row in memory. */
async function inMemory(filters: SalesFilters, window: HistoryWindow): Promise<string[]> {
  const lookups = { productById: productById(await listProducts()), customerById: customerById(await listCustomers()) };
  const sales = splitByWindow(salesHistory(await listMovements(), await listSalePayments()), window).current;
  return filterSales(sortSales(sales, filters.sort), filters, searchIndex(lookups)).map((s) => s.id);
}

describe("the sales list's pages", () => {
  it.each<[string, Partial<SalesFilters>, HistoryWindow?]>([
    ["every sale", {}],
    ["a window", {}, march(10, 18)],
    ["a customer's name in capitals and accents", { query: "josé" }],
    ["an accented capital product", { query: "YpIóCa" }],
    ["a text across operator and product", { query: "andré skol" }],
    ["a text across product labels", { query: "lata cachaça" }],
    ["the operator's missing name", { query: "sem operador" }],
    ["a deleted product", { query: "produto removido" }],
    ["a sale's id, padded", { query: "  sf  " }],
    ["nothing found", { query: "vinho" }],
    ["a product", { productId: "p1" }],
    ["a customer", { customerId: "c1" }],
    ["the missing operator", { operatorName: "Sem operador" }],
    ["an operator", { operatorName: "Bia" }],
    ["a method, implied by the line without payment rows", { paymentMethod: "dinheiro" }],
    ["a method of a legacy line", { paymentMethod: "pix" }],
    ["a value range", { minValue: "6", maxValue: "10" }],
    ["a minimum typed in Brazilian form", { minValue: "9,99" }],
    ["an unreadable bound", { maxValue: "abc" }],
    ["filters together", { operatorName: "Bia", minValue: "7", query: "l" }, march(1, 31)],
  ])("%s: the same sales in every order and page size", async (_, over, window = everything) => {
    for (const sort of ["recent", "oldest", "highest", "lowest"]) {
      const filters = { ...defaultSalesFilters, ...over, sort };
      const expected = await inMemory(filters, window);
      const query = { filters, window };
      for (const [size, scan] of [[1, 1], [2, 3], [40, 2000]]) expect(await allPages(query, size, scan), `${sort}, pages of ${size} looking at ${scan}`).toEqual(expected);
      for (const scan of [1, 3, 2000]) expect(await countSales(query, { scan }), `counted looking at ${scan}`).toBe(expected.length);
    }
  });

  it("builds each sale as memory does: lines newest first, payment rows, the implied payment", async () => {
    const memory = salesHistory(await listMovements(), await listSalePayments());
    const { sales } = await readSalesPage({ filters: { ...defaultSalesFilters }, window: everything }, null, 40);
    expect(sales).toEqual(memory);
    expect(sales.find((s) => s.id === "se")!.items.map((m) => m.id)).toEqual(["e2", "e1"]);
    expect(sales.find((s) => s.id === "sb")!.payments).toEqual([{ method: "dinheiro", value: 3 }]);
  });

  it("stops a count looked at a part at a time once it is no longer wanted", async () => {
    let looks = 0;
    const query = { filters: { ...defaultSalesFilters, query: "a" }, window: everything };
    expect(await countSales(query, { scan: 2, live: () => ++looks < 3 })).toBeNull();
    expect(looks).toBe(3);
  });

  it("goes on from its cursor when sales are written between two pages", async () => {
    const query = { filters: { ...defaultSalesFilters }, window: everything };
    const first = await readSalesPage(query, null, 3);
    expect(first.sales.map((s) => s.id)).toEqual(["sa", "sb", "sc"]);
    // A newer sale, and one at the instant of the page's last sale, written after it.
    await insertMovement(line({ id: "n1", saleId: "sn", productId: "p1", date: at(25) }));
    await insertMovement(line({ id: "t1", saleId: "st", productId: "p1", date: at(18) }));
    try {
      const rest = await readSalesPage(query, first.next, 40);
      expect(rest.sales.map((s) => s.id)).toEqual(["st", "dd", "se", "sf", "sg"]);
    } finally {
      await fresh.db.execute("DELETE FROM movements WHERE id IN ('n1', 't1')");
    }
  });
});
