process.env.TZ = "America/Sao_Paulo";
import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { saveFailedText } from "./actionRoot";
import type { NfeEntryRow } from "./nfeEntryActions";
import { expectLotsMatchQuantities, openShop, type OpenShop } from "./testing/shop";
import { fixture } from "../../testing/fixture";

const fresh = useFreshDb();
let shop: OpenShop | null = null;
afterEach(async () => {
  if (shop) await expectLotsMatchQuantities(fresh.db, shop.root);
  shop?.root.detach();
  shop = null;
});

const KEY_A = "1".repeat(44);
const KEY_B = "2".repeat(44);

async function open(): Promise<OpenShop> {
  shop = await openShop(fresh.db, {
    products: [{ id: "skol", brand: "Skol", name: "Lata 350ml", cost: 4, price: 6, qty: 10, expiryDate: "2026-01-31", supplier: "Ambev" }],
    statements: [
      `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
       VALUES ('skol-12', 'skol', 'Fardo 12', 12, 60, NULL, 1)`,
    ],
  });
  return shop;
}

const row = (fields: Partial<NfeEntryRow>): NfeEntryRow => ({
  code: "", barcode: "", name: "ITEM", unit: "un", qty: 1, unitCost: 1, matchedProductId: null, presentationId: "",
  categoryId: "long_neck", price: 0, ...fields,
});
const confirm = (s: OpenShop, rows: NfeEntryRow[], number: string, key: string) =>
  (s.actions.confirmNfeEntry as unknown as (...a: unknown[]) => Promise<void>)(rows, number, key);
const skolInPacks = row({ name: "SKOL LATA", matchedProductId: "skol", presentationId: "skol-12", qty: 10, unitCost: 60 });

describe("confirmNfeEntry", () => {
  it("enters a matched row in its pack: quantity, unit cost, lot, price history and the movement", async () => {
    const s = await open();
    await confirm(s, [skolInPacks], "123", KEY_A);
    expect(await fresh.row("SELECT qty, cost, price FROM products WHERE id = 'skol'")).toEqual({ qty: 130, cost: 5, price: 6 });
    const movement = await fresh.row("SELECT * FROM movements WHERE type = 'entrada'");
    expect(movement).toMatchObject({
      product_id: "skol", qty: 120, value: 600, presentation_id: "skol-12", presentation_name: "Fardo 12",
      units_per_presentation: 12, presentation_qty: 10, description: `Entrada por NF-e #123 · 10 × Fardo 12 · chave ${KEY_A}`,
    });
    const lots = await fresh.rows("SELECT qty_received, cost, expiry_date, supplier, received_at FROM product_lots WHERE product_id = 'skol' ORDER BY received_at");
    expect(lots[1]).toEqual({ qty_received: 120, cost: 5, expiry_date: "2026-01-31", supplier: "Ambev", received_at: movement.date });
    expect(await fresh.rows("SELECT cost, price, source FROM product_price_history WHERE product_id = 'skol'")).toEqual([{ cost: 5, price: 6, source: "NF-e" }]);
    const skol = s.root.store.get().products.find((p) => p.id === "skol");
    expect([skol?.qty, skol?.cost]).toEqual([130, 5]);
    expect(s.root.store.get().movements[0].description).toBe(movement.description);
    expect(s.root.toasts.at(-1)).toBe("1 produto reabastecido, 0 novos cadastrados");
    expect(s.frameCalls).toEqual([["closeDialog", "nfeImport"]]);
  });

  it("knows an invoice by its key: two invoices numbered 123 enter, the first again is refused", async () => {
    const s = await open();
    const one = row({ matchedProductId: "skol", qty: 2, unitCost: 4 });
    await confirm(s, [one], "123", KEY_A);
    await confirm(s, [one], "123", KEY_B);
    await confirm(s, [one], "12", "");
    const before = await snapshot(fresh.db);
    await confirm(s, [one], "123", KEY_A);
    await confirm(s, [one], "12", "");
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'skol'")).toEqual({ qty: 16 });
    expect(s.notices.slice(-2)).toEqual([
      ["success", "A NF-e #123 já foi lançada no estoque"],
      ["success", "A NF-e #12 já foi lançada no estoque"],
    ]);
  });

  it("makes one product of two new rows with one barcode, and two of two nameless-barcode rows", async () => {
    const s = await open();
    await confirm(
      s,
      [
        row({ name: "GELO 5KG", barcode: "789100", qty: 3, unitCost: 5, price: "9.9" }),
        row({ name: "GELO 5KG CX", barcode: "789100", qty: 2, unitCost: 6 }),
        row({ name: "COPO", qty: 1 }),
        row({ name: "COPO", qty: 1 }),
      ],
      "",
      "",
    );
    const created = await fresh.rows<{ id: string; name: string; qty: number; cost: number; price: number; brand: string }>(
      "SELECT id, name, qty, cost, price, brand FROM products WHERE id <> 'skol' ORDER BY name, qty",
    );
    expect(created.map(({ id: _id, ...p }) => p)).toEqual([
      { name: "COPO", qty: 1, cost: 1, price: 0, brand: "" },
      { name: "COPO", qty: 1, cost: 1, price: 0, brand: "" },
      { name: "GELO 5KG", qty: 5, cost: 6, price: 9.9, brand: "" },
    ]);
    const gelo = created.find((p) => p.name === "GELO 5KG")!;
    expect(await fresh.rows("SELECT qty, value, description FROM movements WHERE product_id = $1 ORDER BY qty DESC", [gelo.id])).toEqual([
      { qty: 3, value: 15, description: "Entrada por NF-e" },
      { qty: 2, value: 12, description: "Entrada por NF-e" },
    ]);
    expect(await fresh.count("product_lots", "product_id = $1", [gelo.id])).toBe(2);
    expect(s.root.store.get().products.find((p) => p.id === gelo.id)).toMatchObject({ qty: 5, cost: 6 });
    expect(s.root.toasts.at(-1)).toBe("1 produto reabastecido, 3 novos cadastrados");
  });

  it("leaves a barcode an archived product or a pack holds to it, and enters what the lots leave over as a lot of its own", async () => {
    const s = await open();
    await fixture(`INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode, archived)
                   VALUES ('velho', 'ANTIGO', '', 'long_neck', 1, 2, 0, 'un', '789200', 1)`);
    await fixture("UPDATE product_packages SET barcode = '789300' WHERE id = 'skol-12'");
    await confirm(
      s,
      [
        row({ name: "NOVO A", barcode: "789200", qty: 1 }),
        row({ name: "NOVO B", barcode: "789300", qty: 1 }),
        row({
          name: "SKOL LATA", matchedProductId: "skol", qty: 10, unitCost: 4,
          lots: [{ number: "L1", qty: 6, expiryDate: "2026-03-31" }],
        }),
      ],
      "",
      "",
    );
    expect(await fresh.rows("SELECT name, barcode FROM products WHERE name LIKE 'NOVO%' ORDER BY name")).toEqual([
      { name: "NOVO A", barcode: null },
      { name: "NOVO B", barcode: null },
    ]);
    expect(await fresh.rows("SELECT qty_received, expiry_date, note FROM product_lots WHERE product_id = 'skol' AND id <> 'skol-lote' ORDER BY qty_received")).toEqual([
      { qty_received: 4, expiry_date: "2026-01-31", note: null },
      { qty_received: 6, expiry_date: "2026-03-31", note: "L1" },
    ]);
    expect(await fresh.row("SELECT qty, expiry_date FROM products WHERE id = 'skol'")).toEqual({ qty: 20, expiry_date: "2026-03-31" });
  });

  it("leaves every table as it was when the entry's second movement is refused", async () => {
    const s = await open();
    await fixture(
      `CREATE TRIGGER refuse_second_entry BEFORE INSERT ON movements
       WHEN (SELECT COUNT(*) FROM movements WHERE type = 'entrada') >= 1
       BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
    );
    const before = await snapshot(fresh.db);
    const memory = s.root.store.get();
    const failure = await confirm(s, [row({ name: "NOVO", qty: 2 }), skolInPacks], "9", KEY_A).catch((e) => e);
    expect(String(failure)).toContain("recusado pelo gatilho de teste");
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(s.root.store.get().products).toBe(memory.products);
    expect(s.root.store.get().movements).toBe(memory.movements);
    expect(s.notices).toEqual([["error", saveFailedText]]);
    expect(s.frameCalls).toEqual([]);
  });
});
