import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { insertOperator } from "../../data/operators";
import { detachStockRoots, expectLotsCover, refuseWrites, startStockRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

let serial = 0;
function draft(fields: Record<string, unknown> = {}) {
  serial += 1;
  return {
    name: `Cerveja Teste ${serial}`,
    brand: "Marca",
    categoryId: "cervejas",
    cost: 3,
    price: 6,
    qty: 0,
    unit: "un",
    packages: [],
    ...fields,
  };
}

describe("createProduct", () => {
  it.each([
    { qty: 12, lots: [{ qty_received: 12, qty_remaining: 12, note: null, cost: 3 }] },
    { qty: 0, lots: [] },
  ])("with quantity $qty writes the product, its price and $lots.length lot(s), no movement", async ({ qty, lots }) => {
    const t = await startStockRoot();
    const movementsBefore = await fresh.count("movements");
    const created = await t.act.createProduct(draft({ qty, supplier: "Distribuidora Sul", id: "ignorado" }));
    expect(created.id).not.toBe("ignorado");
    expect(await fresh.rows("SELECT qty_received, qty_remaining, note, cost FROM product_lots WHERE product_id = $1", [created.id])).toEqual(lots);
    expect(await fresh.rows("SELECT source, cost, price FROM product_price_history WHERE product_id = $1", [created.id])).toEqual([
      { source: "cadastro", cost: 3, price: 6 },
    ]);
    expect(await fresh.count("movements")).toBe(movementsBefore);
    const s = t.root.store.get();
    expect(s.products.find((p) => p.id === created.id)).toEqual(created);
    expect(s.suppliers.map((x) => x.name)).toContain("Distribuidora Sul");
    expect(s.auditLogs[0]).toMatchObject({ action: "produto_criado", description: `Marca ${created.name} cadastrado com 0 apresentação(ões)` });
    expect(t.root.toasts).toEqual(["Produto cadastrado"]);
    await expectLotsCover(fresh, t.root, [created.id]);
  });

  it("gives a copy's presentations ids of their own, so copying a product with packs works", async () => {
    const t = await startStockRoot();
    const original = await t.act.createProduct(draft({ packages: [{ name: "Pack 6", unitsPerPresentation: 6, price: 30, active: true }] }));
    const { id: _id, ...copy } = { ...original, name: `${original.name} CÓPIA` };
    const duplicate = await t.act.createProduct(copy);
    expect(duplicate.packages).toHaveLength(1);
    expect(duplicate.packages[0].id).not.toBe(original.packages[0].id);
    expect(await fresh.count("product_packages", "product_id IN ($1, $2)", [original.id, duplicate.id])).toBe(2);
  });

  it("answers null and writes nothing without the stock permission", async () => {
    await insertOperator({ id: "op-vendedor", name: "Vera", pin: "1", createdAt: new Date().toISOString(), role: "seller", permissions: [] });
    await insertOperator({ id: "op-dono", name: "Dono", pin: "2", createdAt: new Date().toISOString(), role: "admin", permissions: [] });
    try {
      const t = await startStockRoot({ storage: { "quintavo-active-operator": "op-vendedor" } });
      const before = await snapshot(fresh.db);
      expect(await t.act.createProduct(draft({ qty: 5 }))).toBeNull();
      expect(await t.act.saveProduct(draft({ qty: 5 }))).toBeUndefined();
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(t.root.toasts).toEqual(["Este operador não tem permissão para essa ação.", "Este operador não tem permissão para essa ação."]);
    } finally {
      await fresh.db.execute("DELETE FROM operators");
    }
  });

  it("every catalogue and stock action of a seller writes nothing and shows the refusal", async () => {
    const setup = await startStockRoot();
    const p = await setup.act.createProduct(draft({ qty: 3 }));
    setup.root.detach();
    await insertOperator({ id: "op-vendedor", name: "Vera", pin: "1", createdAt: new Date().toISOString(), role: "seller", permissions: [] });
    await insertOperator({ id: "op-dono", name: "Dono", pin: "2", createdAt: new Date().toISOString(), role: "admin", permissions: [] });
    try {
      const t = await startStockRoot({ storage: { "quintavo-active-operator": "op-vendedor" } });
      const calls: [string, unknown[]][] = [
        ["saveProduct", [{ ...p, price: 1 }]],
        ["linkLegacyPack", [p, p.id, 6]],
        ["archiveProduct", [p.id]],
        ["bulkAdjustPrice", [[p.id], 10]],
        ["bulkAdjustQty", [[p.id], 1]],
        ["bulkSetCategory", [[p.id], "x"]],
        ["bulkSetSupplier", [[p.id], "Sul"]],
        ["bulkSetMinStock", [[p.id], 2]],
        ["bulkArchiveProducts", [[p.id]]],
        ["saveInventory", [{ [p.id]: 1 }]],
        ["generatePacks", []],
        ["registerStockEntry", [{ productId: p.id, qty: 1 }]],
        ["registerBatchEntry", [[{ productId: p.id, qty: 1 }], "Sul"]],
        ["registerLoss", [{ productId: p.id, qty: 1, reason: "Quebra" }]],
        ["saveCombo", [{ name: "Kit", price: 5, items: [{ productId: p.id, qty: 1 }] }]],
        ["removeCombo", ["c"]],
        ["saveCategory", [{ name: "Nova", icon: "Beer", color: "#000" }]],
        ["removeCategory", ["cervejas"]],
        ["saveSupplier", [{ name: "Sul" }, null]],
        ["removeSupplier", [{ id: "s", name: "Sul" }]],
      ];
      const before = await snapshot(fresh.db);
      for (const [name, args] of calls) await t.act[name](...args);
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(t.root.toasts).toEqual(calls.map(() => "Este operador não tem permissão para essa ação."));
      expect([t.questions, t.frameCalls]).toEqual([[], []]);
    } finally {
      await fresh.db.execute("DELETE FROM operators");
    }
  });

  it("writes one product for two presses in a row", async () => {
    const t = await startStockRoot();
    const before = await fresh.count("products");
    const product = draft({ qty: 2 });
    const [first, second] = await Promise.all([t.act.createProduct(product), t.act.createProduct(product)]);
    expect(first?.name).toBe(product.name);
    expect(second).toBeNull();
    expect(await fresh.count("products")).toBe(before + 1);
    await expectLotsCover(fresh, t.root, [first.id]);
  });
});

describe("saveProduct", () => {
  it("from 10 to 7 units reduces the lots by 3, newest first, and writes no movement or price", async () => {
    const t = await startStockRoot();
    const product = await t.act.createProduct(draft({ qty: 4 }));
    await t.act.saveProduct({ ...product, qty: 10 });
    const movements = await fresh.count("movements");
    const saved = await t.act.saveProduct({ ...t.root.store.get().products.find((p) => p.id === product.id), qty: 7 });
    expect(saved.qty).toBe(7);
    expect(await fresh.rows("SELECT qty_received, qty_remaining, note FROM product_lots WHERE product_id = $1 ORDER BY received_at", [product.id])).toEqual([
      { qty_received: 4, qty_remaining: 4, note: null },
      { qty_received: 6, qty_remaining: 3, note: "Ajuste pela edição do produto" },
    ]);
    expect(await fresh.count("movements")).toBe(movements);
    expect(await fresh.count("product_price_history", "product_id = $1", [product.id])).toBe(1);
    expect(t.frameCalls.filter(([call]) => call === "closeProductForm")).toHaveLength(2);
    await expectLotsCover(fresh, t.root, [product.id]);
  });

  it("with a new price writes one \"edição\" price and leaves the lots alone", async () => {
    const t = await startStockRoot();
    const product = await t.act.createProduct(draft({ qty: 5 }));
    const lotsBefore = await fresh.rows("SELECT * FROM product_lots WHERE product_id = $1", [product.id]);
    const saved = await t.act.saveProduct({ ...product, price: 7.5, packages: [{ name: " Fardo 12 ", unitsPerPresentation: 12, price: 80, barcode: " 789 " }] });
    expect(saved).toMatchObject({ price: 7.5, packages: [{ name: "Fardo 12", barcode: "789", productId: product.id, active: true }] });
    expect(t.root.store.get().products.find((p) => p.id === product.id)).toEqual(saved);
    expect(await fresh.rows("SELECT source, price FROM product_price_history WHERE product_id = $1 ORDER BY changed_at", [product.id])).toEqual([
      { source: "cadastro", price: 6 },
      { source: "edição", price: 7.5 },
    ]);
    expect(await fresh.rows("SELECT * FROM product_lots WHERE product_id = $1", [product.id])).toEqual(lotsBefore);
    expect(t.root.store.get().auditLogs[0]).toMatchObject({
      action: "produto_atualizado",
      description: `Marca ${product.name}: preço, estoque ou apresentações atualizados`,
    });
    expect(t.root.toasts.at(-1)).toBe("Produto atualizado");
    await expectLotsCover(fresh, t.root, [product.id]);
  });

  it.each([
    {
      case: "a barcode twice among the packs",
      packs: [{ barcode: "111" }, { barcode: " 111 " }],
      text: "O código de barras 111 aparece mais de uma vez neste produto. Informe outro código.",
    },
    {
      case: "a pack with the product's own barcode",
      packs: [{ barcode: "7890001" }],
      text: "O código de barras 7890001 aparece mais de uma vez neste produto. Informe outro código.",
    },
    {
      case: "another product's barcode",
      packs: [{ barcode: "555" }],
      text: "O código de barras 555 da apresentação Pack 1 já está cadastrado em Outra Marca Arquivado. Informe outro código.",
    },
    {
      case: "another product's pack barcode",
      packs: [{ barcode: "666" }],
      text: "O código de barras 666 da apresentação Pack 1 já está cadastrado em Outra Marca Arquivado. Informe outro código.",
    },
  ])("refuses $case before writing: nothing written, the draft kept", async ({ packs, text }) => {
    const t = await startStockRoot();
    if (!t.root.store.get().products.some((p) => p.name === "Arquivado")) {
      const other = await t.act.createProduct(draft({ name: "Arquivado", brand: "Outra Marca", barcode: "555", packages: [{ name: "Cx", unitsPerPresentation: 6, barcode: "666" }] }));
      await t.act.archiveProduct(other.id);
    }
    const mine = await t.act.createProduct(draft({ barcode: "7890001", qty: 3 }));
    const packages = packs.map((p, i) => ({ name: `Pack ${i + 1}`, unitsPerPresentation: 6, ...p }));
    const toasts = t.root.toasts.length;
    const before = await snapshot(fresh.db);
    const memory = t.root.store.get().products;
    expect(await t.act.saveProduct({ ...mine, packages })).toBeUndefined();
    expect(await t.act.saveProduct({ ...draft({ barcode: "7890001" }), packages })).toBeUndefined();
    expect(await t.act.createProduct({ ...draft({ barcode: "7890001" }), packages })).toBeNull();
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.store.get().products).toBe(memory);
    expect(t.root.toasts.slice(toasts)).toEqual([text, text, text]);
    expect(t.frameCalls.filter(([call]) => call === "closeProductForm")).toEqual([]);
  });

  it.each([
    { table: "products", event: "UPDATE" as const },
    { table: "product_packages", event: "INSERT" as const },
    { table: "product_price_history", event: "INSERT" as const },
    { table: "product_lots", event: "INSERT" as const },
  ])("writes nothing when the $table $event fails: memory unpatched, one error notice", async ({ table, event }) => {
    const t = await startStockRoot();
    const product = await t.act.createProduct(draft({ qty: 2 }));
    const toasts = t.root.toasts.length;
    const drop = await refuseWrites(table, "1", event);
    const before = await snapshot(fresh.db);
    const memory = t.root.store.get();
    try {
      const edit = { ...product, price: 9, qty: 8, packages: [{ name: "Pack 6", unitsPerPresentation: 6 }] };
      await expect(t.act.saveProduct(edit)).rejects.toThrow("recusado pelo gatilho de teste");
      if (table !== "products") await expect(t.act.saveProduct(draft({ qty: 4, packages: edit.packages }))).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop();
    }
    const s = t.root.store.get();
    expect([s.products, s.lots, s.auditLogs]).toEqual([memory.products, memory.lots, memory.auditLogs]);
    expect(t.root.toasts.slice(toasts)).toEqual(
      table === "products" ? ["Não foi possível salvar. Nada foi alterado."] : ["Não foi possível salvar. Nada foi alterado.", "Não foi possível salvar. Nada foi alterado."],
    );
    expect(t.frameCalls.filter(([call]) => call === "closeProductForm")).toEqual([]);
    await expectLotsCover(fresh, t.root, [product.id]);
  });
});

describe("linkLegacyPack and archiveProduct", () => {
  it("refuses a pack of the same name and units in another case, adds the same name with other units", async () => {
    const t = await startStockRoot();
    const base = await t.act.createProduct(draft({ packages: [{ name: "Pack 12", unitsPerPresentation: 12 }] }));
    const legacy = await t.act.createProduct(draft({ name: "pack 12", price: 40, barcode: "4040", qty: 3 }));
    const before = await snapshot(fresh.db);
    await t.act.linkLegacyPack(legacy, base.id, 12);
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe("Essa apresentação já existe no produto-base");
    await t.act.linkLegacyPack(legacy, base.id, 6);
    const packs = t.root.store.get().products.find((p) => p.id === base.id)!.packages!;
    expect(packs.map((p) => [p.name, p.unitsPerPresentation, p.price, p.barcode])).toEqual([
      ["Pack 12", 12, null, null],
      ["pack 12", 6, 40, "4040"],
    ]);
    expect(await fresh.count("product_packages", "product_id = $1", [base.id])).toBe(2);
    expect(t.root.store.get().auditLogs[0].description).toBe(
      `Marca pack 12 revisado como apresentação de Marca ${base.name}; estoque antigo preservado para conferência manual`,
    );
    expect(t.root.toasts.at(-1)).toBe("Apresentação criada. O estoque antigo foi preservado para sua conferência manual.");
    await expectLotsCover(fresh, t.root, [legacy.id, base.id]);
  });

  it("archives without deleting: the row stays, flagged, and nothing unarchives it", async () => {
    const t = await startStockRoot();
    const product = await t.act.createProduct(draft({ qty: 1 }));
    await t.act.archiveProduct(product.id);
    expect(await fresh.row("SELECT archived, archived_at IS NOT NULL AS stamped FROM products WHERE id = $1", [product.id])).toEqual({ archived: 1, stamped: 1 });
    expect(t.root.store.get().products.find((p) => p.id === product.id)).toMatchObject({ archived: true, archivedAt: expect.any(String) });
    expect(t.root.store.get().auditLogs[0].description).toBe(`Marca ${product.name} arquivado; histórico preservado`);
    await t.act.archiveProduct("desconhecido");
    expect(t.root.store.get().auditLogs[0].description).toBe("Produto arquivado; histórico preservado");
    expect(t.root.toasts.at(-1)).toBe("Produto arquivado. O histórico foi preservado.");
  });
});
