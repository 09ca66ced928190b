import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { detachStockRoots, startStockRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

describe("saveSupplier", () => {
  it("registers suppliers sorted by name, edits one by the form's id, each with its audit entry", async () => {
    const t = await startStockRoot();
    await t.act.saveSupplier({ name: " Zeca Bebidas ", phone: "", active: true }, null);
    await t.act.saveSupplier({ name: "Ádega Central", contactName: "Rui" }, null);
    const names = () => t.root.store.get().suppliers.map((s) => s.name);
    expect(names()).toEqual(["Ádega Central", "Zeca Bebidas"]);
    const zeca = t.root.store.get().suppliers[1];
    expect(zeca).toMatchObject({ phone: "", active: true, createdAt: zeca.updatedAt });
    await t.act.saveSupplier({ ...zeca, notes: "Entrega às terças" }, zeca.id);
    expect(t.root.store.get().suppliers[1]).toMatchObject({ id: zeca.id, notes: "Entrega às terças", createdAt: zeca.createdAt });
    expect(await fresh.row("SELECT name, notes FROM suppliers WHERE id = $1", [zeca.id])).toEqual({ name: "Zeca Bebidas", notes: "Entrega às terças" });
    expect(t.root.store.get().auditLogs.map((a) => [a.action, a.description])).toEqual([
      ["fornecedor_atualizado", "Fornecedor Zeca Bebidas atualizado"],
      ["fornecedor_criado", "Fornecedor Ádega Central cadastrado"],
      ["fornecedor_criado", "Fornecedor Zeca Bebidas cadastrado"],
    ]);
    expect(t.root.toasts).toEqual(["Fornecedor cadastrado", "Fornecedor cadastrado", "Fornecedor atualizado"]);
    expect(t.frameCalls).toEqual([["closeDialog", "supplier"], ["closeDialog", "supplier"], ["closeDialog", "supplier"]]);
  });

  it.each([
    { case: "a blank name", supplier: { name: "   " }, text: "Informe o nome do fornecedor." },
    { case: "a name already registered in another spelling", supplier: { name: "ZECA  bebidas" }, text: "Não foi possível salvar o fornecedor." },
  ])("refuses $case with an error notice, keeps the form open and rejects", async ({ supplier, text }) => {
    const t = await startStockRoot();
    const before = await snapshot(fresh.db);
    const memory = t.root.store.get().suppliers;
    await expect(t.act.saveSupplier(supplier, null)).rejects.toBeDefined();
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.store.get().suppliers).toBe(memory);
    expect(t.root.toasts).toEqual([text]);
    expect(t.frameCalls).toEqual([]);
  });
});

describe("removeSupplier", () => {
  it.each([
    {
      case: "named on a product, in other letter case",
      productSupplier: " zeca BEBIDAS",
      question: "O fornecedor Zeca Bebidas já aparece em produtos ou contas. Remover a central não apagará esses dados, mas a referência ficará somente como histórico. Continuar?",
    },
    { case: "named only with other accents", productSupplier: "Zéca Bebidas", question: "Remover o fornecedor Zeca Bebidas?" },
  ])("asks the right question when $case; declined writes nothing, accepted removes only the supplier", async ({ productSupplier, question }) => {
    await fresh.db.execute("DELETE FROM suppliers");
    await fresh.db.execute("UPDATE products SET supplier = NULL");
    const t = await startStockRoot();
    await t.act.saveSupplier({ name: "Zeca Bebidas" }, null);
    const product = await t.act.createProduct({ name: "Gin", brand: "X", categoryId: "destilados", cost: 1, price: 2, qty: 0, unit: "un" });
    await fresh.db.execute("UPDATE products SET supplier = $1 WHERE id = $2", [productSupplier, product.id]);
    t.root.store.set((s) => ({ products: s.products.map((p) => (p.id === product.id ? { ...p, supplier: productSupplier } : p)) }));
    const supplier = t.root.store.get().suppliers.find((s) => s.name === "Zeca Bebidas")!;
    const before = await snapshot(fresh.db);
    t.answer(false);
    await t.act.removeSupplier(supplier);
    expect(t.questions).toEqual([question]);
    expect(await snapshot(fresh.db)).toEqual(before);
    t.answer(true);
    await t.act.removeSupplier(supplier);
    expect(await fresh.count("suppliers", "id = $1", [supplier.id])).toBe(0);
    expect(await fresh.row("SELECT supplier FROM products WHERE id = $1", [product.id])).toEqual({ supplier: productSupplier });
    expect(t.root.store.get().suppliers.some((s) => s.id === supplier.id)).toBe(false);
    expect(t.root.store.get().auditLogs[0]).toMatchObject({ action: "fornecedor_removido", description: "Fornecedor Zeca Bebidas removido da central" });
    expect(t.root.toasts.at(-1)).toBe("Fornecedor removido da central. Nenhum produto ou conta foi alterado.");
  });
});
