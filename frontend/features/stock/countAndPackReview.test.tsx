// @vitest-environment jsdom
// The physical count and the legacy pack review drawn in a document and saved
// through the bound actions against the real host.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { snapshot } from "../../data/testing/snapshot";
import type { Product } from "../../domain/records";
import type { OpenShop } from "../../store/actions/testing/shop";
import type { Actions } from "../../store/actions";
import { useShopWithDialogs } from "../../store/actions/testing/shopWithDialogs";
import { inventoryDraftKey } from "./inventoryDraft";
import { InventoryCountModal } from "./InventoryCountModal";
import { LegacyPackReviewModal } from "./LegacyPackReviewModal";
import { fixture } from "../../testing/fixture";

const shops = useShopWithDialogs("quintavo-stock-panels-");
// Each test saves through the real host, which a loaded machine slows down.
vi.setConfig({ testTimeout: 90_000 });
beforeEach(() => localStorage.clear());
afterEach(cleanup);

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const value = (label: string) => (screen.getByLabelText(label) as HTMLInputElement).value;
const draft = () => JSON.parse(localStorage.getItem(inventoryDraftKey) ?? "null");
/** Waits for a save through the real host, which a busy machine makes slow. */
const settled = (check: () => void) => waitFor(check, { timeout: 30_000 });
const confirmButton = () => screen.getByRole("button", { name: /Confirmar inventário|Salvando/ }) as HTMLButtonElement;

const countShop = {
  products: [
    { id: "skol", brand: "Skol", name: "Lata 350ml", qty: 30, cost: 2.5, price: 4 },
    { id: "carvao", brand: "Brasa", name: "Carvão", qty: 5, unit: "kg", cost: 8, price: 15 },
    { id: "gelo", brand: "Polar", name: "Gelo 5kg", qty: 10 },
    { id: "oculto", brand: "Fora", name: "Da busca", qty: 3 },
  ],
  statements: [
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
     VALUES ('skol-12', 'skol', 'Fardo com 12', 12, 40, NULL, 1), ('skol-6', 'skol', 'Pack com 6', 6, 22, NULL, 1)`,
  ],
};

/** The count of the first three products; "oculto" stands for a product outside the screen's search. */
async function openCount() {
  const s = await shops.open(countShop);
  const given = s.root.store.get().products.filter((p) => p.id !== "oculto");
  const saves: unknown[] = [];
  const onSave = (counts: unknown) => {
    saves.push(counts);
    return act(s, "saveInventory")(counts);
  };
  const view = render(<InventoryCountModal products={given} onClose={() => undefined} onSave={onSave} />);
  return { s, given, saves, onSave, view };
}

describe("the physical count", () => {
  it("asks again when the stock moved after the count was typed: both quantities, the difference recomputed, nothing written before", async () => {
    const { s, onSave, view } = await openCount();
    type("Quantidade contada de Polar Gelo 5kg", "9");
    type("Motivo do ajuste de Polar Gelo 5kg", "Quebra");
    // Another window sells two bags meanwhile.
    await shops.db().execute("UPDATE products SET qty = 8 WHERE id = 'gelo'");
    await shops.db().execute("UPDATE product_lots SET qty_remaining = 8 WHERE product_id = 'gelo'");
    const before = await snapshot(shops.db());

    fireEvent.click(confirmButton());
    await settled(() => expect(s.notices.at(-1)).toEqual(["error", "O estoque mudou desde a contagem. Confira as quantidades do sistema e confirme de novo."]));
    expect(await snapshot(shops.db())).toEqual(before);
    const shown = () => s.root.store.get().products.filter((p) => p.id !== "oculto");
    view.rerender(<InventoryCountModal products={shown()} onClose={() => undefined} onSave={onSave} />);
    await settled(() => expect(screen.getByText("Sistema agora: 8 un (era 10 un)")).toBeTruthy());
    expect(screen.getByText("+1")).toBeTruthy();
    expect(draft().counts.gelo).toBe("9");

    fireEvent.click(confirmButton());
    await settled(() => expect(screen.getByText("0 produtos contados")).toBeTruthy());
    expect(await shops.db().select("SELECT qty, description FROM movements WHERE type = 'ajuste'")).toEqual([
      { qty: 1, description: "Inventário físico · +1 un · Motivo: Quebra" },
    ]);
  });

  it("counts packs and loose units, asks a reason per divergence, keeps the draft across a reopening and sends only what it shows", async () => {
    localStorage.setItem(inventoryDraftKey, JSON.stringify({ counts: { oculto: "40" }, reasons: { oculto: "" }, savedAt: "x" }));
    const { s, given, saves, onSave, view } = await openCount();
    // The draft's entry of a product not shown is neither counted nor asked for.
    expect(screen.getByText("0 produtos contados")).toBeTruthy();
    expect(screen.getByText("0 divergências encontradas")).toBeTruthy();
    expect(confirmButton().disabled).toBe(true);

    type("Fardos fechados de Skol Lata 350ml", "2");
    type("Unidades avulsas de Skol Lata 350ml", "5");
    type("Quantidade contada de Brasa Carvão", "2.6");
    type("Quantidade contada de Polar Gelo 5kg", "10");
    expect(screen.getByText("3 produtos contados")).toBeTruthy();
    expect(screen.getByText("-1")).toBeTruthy();
    expect(screen.getByText("-2,4")).toBeTruthy();
    expect(screen.queryByLabelText("Motivo do ajuste de Polar Gelo 5kg")).toBeNull();
    expect(screen.getByText("Informe o motivo de cada ajuste antes de confirmar.")).toBeTruthy();
    type("Motivo do ajuste de Skol Lata 350ml", " quebra no depósito ");
    expect(confirmButton().disabled).toBe(true);
    type("Motivo do ajuste de Brasa Carvão", "umidade");
    expect(screen.getByText("2 divergências encontradas")).toBeTruthy();
    expect(confirmButton().disabled).toBe(false);
    expect(draft().counts).toEqual({ oculto: "40", skol: "29", carvao: "2.6", gelo: "10" });

    // Closed and opened again: counts and reasons stay, the pack inputs come back empty.
    view.unmount();
    render(<InventoryCountModal products={given} onClose={() => undefined} onSave={onSave} />);
    expect(value("Fardos fechados de Skol Lata 350ml")).toBe("");
    expect(value("Unidades avulsas de Skol Lata 350ml")).toBe("");
    expect(screen.getByText("= 29 un")).toBeTruthy();
    expect(value("Motivo do ajuste de Brasa Carvão")).toBe("umidade");

    fireEvent.click(confirmButton());
    fireEvent.click(confirmButton());
    await settled(() => expect(screen.getByText("0 produtos contados")).toBeTruthy());
    expect(saves).toEqual([{ skol: { qty: 29, reason: "quebra no depósito", shown: 30 }, carvao: { qty: 2.6, reason: "umidade", shown: 5 } }]);
    const rows = await shops.db().select<{ id: string; qty: number }>("SELECT id, qty FROM products ORDER BY id");
    expect(rows).toEqual([
      { id: "carvao", qty: 2.6 },
      { id: "gelo", qty: 10 },
      { id: "oculto", qty: 3 },
      { id: "skol", qty: 29 },
    ]);
    const moves = await shops.db().select<{ product_id: string; qty: number; description: string }>(
      "SELECT product_id, qty, description FROM movements WHERE type = 'ajuste' ORDER BY product_id",
    );
    expect(moves.map((m) => [m.product_id, m.qty, m.description])).toEqual([
      ["carvao", -2.4, "Inventário físico · -2.4 kg · Motivo: umidade"],
      ["skol", -1, "Inventário físico · -1 un · Motivo: quebra no depósito"],
    ]);
    // The draft keeps only the entry of the product the count was not given.
    expect(draft()).toMatchObject({ counts: { oculto: "40" }, reasons: {} });
    expect(s.root.store.get().products.find((p) => p.id === "skol")?.qty).toBe(29);
  });

  it("removes the draft when nothing else remains, and keeps it whole when the save fails", async () => {
    const { s } = await openCount();
    type("Quantidade contada de Polar Gelo 5kg", "8");
    type("Motivo do ajuste de Polar Gelo 5kg", "derretido");
    const db = shops.db();
    await fixture(
      `CREATE TRIGGER refuse_count BEFORE UPDATE OF qty ON products WHEN NEW.id = 'gelo'
       BEGIN SELECT RAISE(ABORT, 'contagem recusada'); END`,
    );
    const before = await snapshot(db);
    const stored = draft();
    fireEvent.click(confirmButton());
    await settled(() => expect(s.notices.at(-1)?.[0]).toBe("error"));
    await settled(() => expect(confirmButton().textContent).toBe("Confirmar inventário"));
    expect(await snapshot(db)).toEqual(before);
    expect(draft()).toEqual(stored);
    expect(value("Motivo do ajuste de Polar Gelo 5kg")).toBe("derretido");

    await fixture("DROP TRIGGER refuse_count");
    fireEvent.click(confirmButton());
    await settled(() => expect(localStorage.getItem(inventoryDraftKey)).toBeNull());
    expect(s.root.store.get().products.find((p) => p.id === "gelo")?.qty).toBe(8);
  });

  it("keeps the draft when the action refuses without writing (no permission)", async () => {
    const s = await shops.open({
      ...countShop,
      operators: [{ id: "vend", name: "Vendedor", role: "seller", permissions: [] }],
      activeOperatorId: "vend",
    });
    const given = s.root.store.get().products;
    render(<InventoryCountModal products={given} onClose={() => undefined} onSave={(c) => act(s, "saveInventory")(c)} />);
    type("Quantidade contada de Polar Gelo 5kg", "8");
    type("Motivo do ajuste de Polar Gelo 5kg", "derretido");
    const stored = draft();
    fireEvent.click(confirmButton());
    await settled(() => expect(confirmButton().disabled).toBe(false));
    expect(draft()).toEqual(stored);
    expect(s.root.store.get().products.find((p) => p.id === "gelo")?.qty).toBe(10);
  });

  it("'Limpar rascunho' asks, then clears the counts, reasons and the key", async () => {
    await openCount();
    type("Quantidade contada de Polar Gelo 5kg", "8");
    const questions: string[] = [];
    const answers = [false, true];
    window.confirm = (q?: string) => (questions.push(String(q)), answers.shift()!);
    fireEvent.click(screen.getByRole("button", { name: "Limpar rascunho" }));
    expect(value("Quantidade contada de Polar Gelo 5kg")).toBe("8");
    fireEvent.click(screen.getByRole("button", { name: "Limpar rascunho" }));
    expect(questions).toEqual(["Limpar o rascunho desta conferência?", "Limpar o rascunho desta conferência?"]);
    expect(value("Quantidade contada de Polar Gelo 5kg")).toBe("");
    expect(localStorage.getItem(inventoryDraftKey)).toBeNull();
  });
});

describe("the legacy pack review", () => {
  it("proposes the units from the name, links the chosen legacy product to its base once per press, and stays open", async () => {
    const s = await shops.open({
      products: [
        { id: "fardo", brand: "Skol", name: "Fardo 12 latas 350ml", categoryId: "fardo_cerveja", price: 40, barcode: "4040", qty: 3 },
        { id: "caixa", brand: "Crystal", name: "Caixa 24", categoryId: "fardo_agua", price: 30, qty: 0 },
        { id: "pack", brand: "Brahma", name: "Pack cerveja", categoryId: "fardo_cerveja", price: 25, qty: 1 },
        { id: "skol", brand: "Skol", name: "Lata 350ml", price: 4, qty: 48 },
      ],
    });
    let closes = 0;
    const active = () => s.root.store.get().products.filter((p: Product) => !p.archived);
    const draw = () => (
      <LegacyPackReviewModal products={active()} onClose={() => void (closes += 1)} onLink={(...a) => act(s, "linkLegacyPack")(...a)} />
    );
    const view = render(draw());
    const legacySelect = screen.getByLabelText("Produto antigo de fardo") as HTMLSelectElement;
    // In the list's order, the first chosen.
    expect([...legacySelect.options].map((o) => o.textContent)).toEqual([
      "Crystal Caixa 24 · estoque antigo: 0 un",
      "Skol Fardo 12 latas 350ml · estoque antigo: 3 un",
      "Brahma Pack cerveja · estoque antigo: 1 un",
    ]);
    const baseSelect = screen.getByLabelText("Produto-base em unidades") as HTMLSelectElement;
    expect([...baseSelect.options].map((o) => o.textContent)).toEqual(["Selecione o produto-base", "Skol Lata 350ml"]);
    expect(value("Unidades por fardo/pack")).toBe("24");
    fireEvent.change(legacySelect, { target: { value: "pack" } });
    expect(value("Unidades por fardo/pack")).toBe("12");
    type("Unidades por fardo/pack", "8");
    fireEvent.change(legacySelect, { target: { value: "fardo" } });
    expect(value("Unidades por fardo/pack")).toBe("12");

    const create = () => screen.getByRole("button", { name: "Criar apresentação no produto-base" }) as HTMLButtonElement;
    expect(create().disabled).toBe(true);
    fireEvent.change(baseSelect, { target: { value: "skol" } });
    type("Unidades por fardo/pack", "1");
    expect(create().disabled).toBe(true);
    type("Unidades por fardo/pack", "12");
    fireEvent.click(create());
    fireEvent.click(create());
    await settled(() => expect(s.notices.at(-1)?.[1]).toBe("Apresentação criada. O estoque antigo foi preservado para sua conferência manual."));
    const packs = await shops.db().select<Record<string, unknown>>(
      "SELECT product_id, name, units_per_pack, price, barcode, active FROM product_packages",
    );
    expect(packs).toEqual([{ product_id: "skol", name: "Fardo 12 latas 350ml", units_per_pack: 12, price: 40, barcode: "4040", active: 1 }]);
    const legacy = await shops.db().select<{ qty: number; archived: number }>("SELECT qty, archived FROM products WHERE id = 'fardo'");
    expect(legacy).toEqual([{ qty: 3, archived: 0 }]);

    // Still open for the next one; the same link again is refused by the root.
    view.rerender(draw());
    expect(closes).toBe(0);
    await settled(() => expect(create().disabled).toBe(false));
    fireEvent.click(create());
    await settled(() => expect(s.notices.at(-1)).toEqual(["error", "Essa apresentação já existe no produto-base"]));
  });

  it("says so when there is no legacy product", async () => {
    const s = await shops.open({ products: [{ id: "skol", brand: "Skol", name: "Lata", qty: 1 }] });
    render(<LegacyPackReviewModal products={s.root.store.get().products} onClose={() => undefined} onLink={() => undefined} />);
    expect(screen.getByText("Não há produtos antigos de fardo para revisar.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Criar apresentação no produto-base" })).toBeNull();
  });
});
