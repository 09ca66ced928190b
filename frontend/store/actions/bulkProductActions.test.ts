import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { detachStockRoots, expectLotsCover, refuseWrites, startStockRoot, type StockTestRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

let serial = 0;
async function product(t: StockTestRoot, fields: Record<string, unknown> = {}) {
  serial += 1;
  return t.act.createProduct({ name: `Produto ${serial}`, brand: "Marca", categoryId: "cervejas", cost: 2, price: 4, qty: 0, unit: "un", ...fields });
}

const prices = (id: string) => fresh.row<{ cost: number; price: number }>("SELECT cost, price FROM products WHERE id = $1", [id]);

describe("bulkAdjustPrice", () => {
  it.each([
    { case: "10 % rounds each to plain cents", cost: 3.333, price: 5.555, amount: 10, mode: "pct", expected: { cost: 3.67, price: 6.11 } },
    { case: "a fixed −10 never goes below 0", cost: 3, price: 6, amount: -10, mode: "fixed", expected: { cost: 0, price: 0 } },
    { case: "plain cents, not half-cents up: 1.005 stays 1.00", cost: 1.005, price: 8.575, amount: 0, mode: "fixed", expected: { cost: 1, price: 8.57 } },
    { case: "the mode defaults to percent", cost: 10, price: 20, amount: -25, mode: undefined, expected: { cost: 7.5, price: 15 } },
  ])("$case", async ({ cost, price, amount, mode, expected }) => {
    const t = await startStockRoot();
    const p = await product(t, { cost, price, qty: 3 });
    await t.act.bulkAdjustPrice([p.id, "nenhum"], amount, mode);
    expect(await prices(p.id)).toEqual(expected);
    expect(await fresh.rows("SELECT cost, price, source FROM product_price_history WHERE product_id = $1 AND source = 'ajuste em lote'", [p.id])).toEqual([
      { ...expected, source: "ajuste em lote" },
    ]);
    expect(t.root.store.get().products.find((x) => x.id === p.id)).toMatchObject(expected);
    expect(t.root.store.get().auditLogs[0]).toMatchObject({ action: "preco", description: "Reajuste aplicado em 1 produto" });
    expect(t.root.toasts.at(-1)).toBe("1 produto reajustado");
  });

  it("writes nothing for an amount that is not a number", async () => {
    const t = await startStockRoot();
    const p = await product(t);
    const before = await snapshot(fresh.db);
    await t.act.bulkAdjustPrice([p.id], Number.NaN, "pct");
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe("Informe um número válido.");
  });

  it("writes no price of any product when the second one's history is refused", async () => {
    const t = await startStockRoot();
    const a = await product(t);
    const b = await product(t);
    const memory = t.root.store.get().products;
    const drop = await refuseWrites("product_price_history", `NEW.product_id = '${b.id}'`);
    const before = await snapshot(fresh.db);
    try {
      await expect(t.act.bulkAdjustPrice([a.id, b.id], 50)).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop();
    }
    expect(t.root.store.get().products).toBe(memory);
    expect(t.root.toasts.at(-1)).toBe("Não foi possível salvar. Nada foi alterado.");
  });
});

describe("bulkAdjustQty", () => {
  it.each([
    { qty: 3, delta: -5, expected: 0, lots: [] },
    { qty: 1, delta: 0.005, expected: 1, lots: [1] },
    { qty: 3, delta: 2, expected: 5, lots: [3, 2] },
    { qty: 4, delta: -1.5, expected: 2.5, lots: [2.5] },
  ])("$qty with $delta gives $expected, the open lots following", async ({ qty, delta, expected, lots }) => {
    const t = await startStockRoot();
    const p = await product(t, { qty });
    await t.act.bulkAdjustQty([p.id], delta);
    expect((await fresh.row<{ qty: number }>("SELECT qty FROM products WHERE id = $1", [p.id])).qty).toBe(expected);
    expect((await fresh.rows<{ r: number }>("SELECT qty_remaining AS r FROM product_lots WHERE product_id = $1 AND qty_remaining > 0 ORDER BY rowid", [p.id])).map((l) => l.r)).toEqual(lots);
    expect(await fresh.count("movements", "product_id = $1", [p.id])).toBe(0);
    expect(t.root.toasts.at(-1)).toBe("Quantidade ajustada em 1 produto");
    await expectLotsCover(fresh, t.root, [p.id]);
  });

  it("leaves every quantity and lot as it was when the second product's alignment lot is refused", async () => {
    const t = await startStockRoot();
    const a = await product(t, { qty: 2 });
    const b = await product(t, { qty: 2 });
    const memory = t.root.store.get();
    const drop = await refuseWrites("product_lots", `NEW.product_id = '${b.id}'`);
    const before = await snapshot(fresh.db);
    try {
      await expect(t.act.bulkAdjustQty([a.id, b.id], 3)).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop();
    }
    expect([t.root.store.get().products, t.root.store.get().lots]).toEqual([memory.products, memory.lots]);
    await expectLotsCover(fresh, t.root, [a.id, b.id]);
  });
});

describe("the other bulk changes", () => {
  it.each([
    {
      action: "bulkSetCategory",
      args: (ids: string[]) => [ids, "destilados"],
      column: "category_id",
      value: "destilados",
      toast: "Categoria alterada em 3 produtos",
      audit: null,
    },
    {
      action: "bulkSetSupplier",
      args: (ids: string[]) => [ids, " Adega Nova "],
      column: "supplier",
      value: "Adega Nova",
      toast: "Fornecedor atualizado em 2 produtos",
      audit: ["fornecedor", "Fornecedor alterado em 2 produtos"],
    },
    {
      action: "bulkSetMinStock",
      args: (ids: string[]) => [ids, 4],
      column: "min_stock",
      value: 4,
      toast: "Alerta de estoque atualizado em 2 produtos",
      audit: ["alerta_estoque", "Alerta mínimo definido em 2 produtos"],
    },
    {
      action: "bulkArchiveProducts",
      args: (ids: string[]) => [ids],
      column: "archived",
      value: 1,
      toast: "3 produtos arquivados. O histórico foi preservado.",
      audit: ["produtos_arquivados", "3 produtos arquivados em lote; histórico preservado"],
    },
  ])("$action writes only its column on each product, in one go", async ({ action, args, column, value, toast, audit }) => {
    const t = await startStockRoot();
    const a = await product(t, { qty: 5 });
    const b = await product(t, { qty: 7 });
    await t.act[action](...args([a.id, b.id, "nenhum"]));
    expect(await fresh.rows(`SELECT ${column} AS v, qty FROM products WHERE id IN ($1, $2) ORDER BY qty`, [a.id, b.id])).toEqual([
      { v: value, qty: 5 },
      { v: value, qty: 7 },
    ]);
    expect(t.root.toasts.at(-1)).toBe(toast);
    const last = t.root.store.get().auditLogs[0];
    if (audit) expect([last.action, last.description]).toEqual(audit);
    else expect(last.action).toBe("produto_criado");
    if (action === "bulkSetSupplier") expect(t.root.store.get().suppliers.map((s) => s.name)).toContain("Adega Nova");
    if (action === "bulkArchiveProducts") expect(t.root.store.get().products.find((p) => p.id === a.id)).toMatchObject({ archived: true });
  });
});
