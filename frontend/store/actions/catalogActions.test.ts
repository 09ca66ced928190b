import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { detachStockRoots, refuseWrites, startStockRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

describe("combos", () => {
  it("creates, edits and removes a combo, memory holding what was stored", async () => {
    const t = await startStockRoot();
    await t.act.saveCombo({ name: " Churrasco ", price: "49.9", items: [{ productId: "p1", qty: 6 }, { productId: "p2", qty: 0 }] });
    const [created] = t.root.store.get().combos;
    expect(created).toMatchObject({ name: "Churrasco", price: 49.9, items: [{ productId: "p1", qty: 6 }], createdAt: expect.any(String) });
    expect(await fresh.count("combo_items", "combo_id = $1", [created.id])).toBe(1);
    await t.act.saveCombo({ ...created, price: 45, items: [{ productId: "p3", qty: 2 }] });
    expect(t.root.store.get().combos).toEqual([{ ...created, price: 45, items: [{ productId: "p3", qty: 2 }] }]);
    expect(await fresh.rows("SELECT product_id, qty FROM combo_items WHERE combo_id = $1", [created.id])).toEqual([{ product_id: "p3", qty: 2 }]);
    await t.act.removeCombo(created.id);
    expect(t.root.store.get().combos).toEqual([]);
    expect(await fresh.count("combos")).toBe(0);
    expect(t.root.toasts).toEqual(["Combo criado", "Combo atualizado", "Combo removido"]);
    expect(t.frameCalls).toEqual([["closeDialog", "combo"], ["closeDialog", "combo"]]);
  });

  it.each([
    { case: "a blank name", combo: { name: " ", price: 10, items: [{ productId: "p1", qty: 1 }] }, text: "Confira o nome e o preço do combo antes de salvar." },
    { case: "a price of 0", combo: { name: "Kit", price: 0, items: [{ productId: "p1", qty: 1 }] }, text: "Confira o nome e o preço do combo antes de salvar." },
    { case: "no valid item", combo: { name: "Kit", price: 10, items: [{ productId: "", qty: 1 }] }, text: "Adicione pelo menos um produto válido ao combo." },
    { case: "a refused write", combo: { name: "Kit", price: 10, items: [{ productId: "p1", qty: 1 }] }, text: "Não foi possível salvar o combo. Seus dados não foram apagados.", refuse: true },
  ])("refuses $case: its own notice, the form open, nothing written", async ({ combo, text, refuse }) => {
    const t = await startStockRoot();
    const drop = refuse ? await refuseWrites("combo_items") : null;
    const before = await snapshot(fresh.db);
    try {
      await expect(t.act.saveCombo(combo)).rejects.toBeDefined();
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop?.();
    }
    expect(t.root.toasts).toEqual([text]);
    expect(t.root.logged.map(([, line]) => line)).toEqual(["Falha ao salvar combo"]);
    expect(t.root.store.get().combos).toEqual([]);
    expect(t.frameCalls).toEqual([]);
  });
});

describe("categories", () => {
  it("creates and edits a category, and removes it only once no product uses it, archived ones included", async () => {
    const t = await startStockRoot();
    const existing = t.root.store.get().categories;
    await t.act.saveCategory({ name: "Vinhos", icon: "Wine", color: "#7A1F3D" });
    const created = t.root.store.get().categories.at(-1)!;
    expect(created).toMatchObject({ name: "Vinhos", icon: "Wine", color: "#7A1F3D" });
    await t.act.saveCategory({ ...created, name: "Vinhos e espumantes" });
    expect(t.root.store.get().categories).toEqual([...existing, { ...created, name: "Vinhos e espumantes" }]);
    expect(await fresh.row("SELECT name FROM categories WHERE id = $1", [created.id])).toEqual({ name: "Vinhos e espumantes" });
    const product = await t.act.createProduct({ name: "Tinto", brand: "Casa", categoryId: created.id, cost: 20, price: 40, qty: 0, unit: "un" });
    await t.act.archiveProduct(product.id);
    const before = await snapshot(fresh.db);
    await t.act.removeCategory(created.id);
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe("Mova os produtos dessa categoria antes de excluí-la");
    expect(t.root.store.get().toast?.type).toBe("error");
    await t.act.bulkSetCategory([product.id], "outra");
    await t.act.removeCategory(created.id);
    expect(await fresh.count("categories", "id = $1", [created.id])).toBe(0);
    expect(t.root.store.get().categories).toEqual(existing);
    expect(t.root.toasts.filter((x) => x.startsWith("Categoria"))).toEqual([
      "Categoria criada",
      "Categoria atualizada",
      "Categoria alterada em 1 produto",
      "Categoria removida",
    ]);
  });
});

describe("requests", () => {
  it("notes a request, marks it, removes it, and hands a requested name to a new product's form", async () => {
    const t = await startStockRoot();
    await t.act.createRequest({ productName: "Vinho do Porto", customerName: "", phone: "11 99999-0000", priority: "" });
    const [request] = t.root.store.get().requests;
    expect(request).toMatchObject({ productName: "Vinho do Porto", customerName: null, status: "pendente", priority: "normal" });
    expect(await fresh.row("SELECT status, priority, customer_name FROM requests WHERE id = $1", [request.id])).toEqual({
      status: "pendente",
      priority: "normal",
      customer_name: null,
    });
    await t.act.setRequestStatus(request.id, "atendido");
    expect(t.root.store.get().requests[0].status).toBe("atendido");
    expect((await fresh.row<{ status: string }>("SELECT status FROM requests WHERE id = $1", [request.id])).status).toBe("atendido");
    await t.act.addRequestToStock("Vinho do Porto");
    await t.act.removeRequest(request.id);
    expect(t.root.store.get().requests).toEqual([]);
    expect(await fresh.count("requests")).toBe(0);
    expect(t.root.toasts).toEqual(["Pedido anotado", "Pedido removido"]);
    expect(t.frameCalls).toEqual([["closeDialog", "request"], ["openProductForm", "new", "Vinho do Porto"]]);
  });

  it("leaves the list as it was when the insert is refused", async () => {
    const t = await startStockRoot();
    const drop = await refuseWrites("requests");
    try {
      await expect(t.act.createRequest({ productName: "Gin" })).rejects.toThrow("recusado");
    } finally {
      await drop();
    }
    expect(t.root.store.get().requests).toEqual([]);
    expect(t.root.toasts).toEqual(["Não foi possível salvar. Nada foi alterado."]);
    expect(t.frameCalls).toEqual([]);
  });
});
