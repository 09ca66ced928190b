// @vitest-environment jsdom
// The catalogue's forms drawn in a document and saved through the bound
// actions against the real host: a refused write leaves the disk and the
// form as they were.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { snapshot } from "../../data/testing/snapshot";
import type { Combo, Supplier } from "../../domain/records";
import type { OpenShop } from "../../store/actions/testing/shop";
import type { Actions } from "../../store/actions";
import { useShopWithDialogs } from "../../store/actions/testing/shopWithDialogs";
import { ComboFormModal } from "./ComboFormModal";
import { SupplierFormModal } from "./SupplierFormModal";
import { fixture } from "../../testing/fixture";

const shops = useShopWithDialogs("quintavo-catalogue-forms-");
afterEach(cleanup);

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;

const products = [
  { id: "skol", brand: "Skol", name: "Lata 350ml", price: 4, cost: 2.5, qty: 48 },
  { id: "carvao", brand: "Brasa", name: "Carvão 3kg", price: 20, cost: 12, qty: 10 },
  { id: "gelo", brand: "Polar", name: "Gelo 5kg", price: 10, cost: 5, qty: 10 },
];

const typeInto = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

function pick(query: string) {
  fireEvent.change(screen.getByPlaceholderText("Buscar produto por nome ou marca..."), { target: { value: query } });
  fireEvent.click(screen.getByRole("option", { name: new RegExp(query, "i") }));
  fireEvent.click(screen.getByRole("button", { name: "Adicionar" }));
}

describe("the combo form", () => {
  it("keeps the old items on disk, its fields and the message when the second new item is refused", async () => {
    const s = await shops.open({ products });
    await act(s, "saveCombo")({ name: "Kit Churrasco", price: 60, items: [{ productId: "skol", qty: 12 }] });
    const combo = s.root.store.get().combos[0] as Combo;
    const db = shops.db();
    await fixture(
      `CREATE TRIGGER refuse_gelo BEFORE INSERT ON combo_items WHEN NEW.product_id = 'gelo'
       BEGIN SELECT RAISE(ABORT, 'item recusado'); END`,
    );
    const before = await snapshot(db);
    const frameCalls = s.frameCalls.length;

    let closed = 0;
    render(
      <ComboFormModal
        initial={combo}
        products={s.root.store.get().products}
        onClose={() => void (closed += 1)}
        onSave={(c) => act(s, "saveCombo")(c)}
      />,
    );
    pick("Carvão");
    pick("Gelo");
    typeInto("Preço do combo (R$)", "75");
    fireEvent.click(screen.getByRole("button", { name: "Salvar combo" }));

    // The bridge's refusal carries no message: the form and the notice say their own.
    expect((await screen.findByRole("alert")).textContent).toBe("Não foi possível salvar o combo. Tente novamente.");
    expect(s.notices.at(-1)).toEqual(["error", "Não foi possível salvar o combo. Seus dados não foram apagados."]);
    expect(String(s.root.logged.at(-1)?.[2])).toContain("item recusado");
    expect(await snapshot(db)).toEqual(before);
    expect(s.root.store.get().combos).toEqual([combo]);
    expect(screen.getByTestId("combo-items").querySelectorAll("li")).toHaveLength(3);
    expect((screen.getByLabelText("Nome do combo") as HTMLInputElement).value).toBe("Kit Churrasco");
    expect((screen.getByLabelText("Preço do combo (R$)") as HTMLInputElement).value).toBe("75");
    expect(s.frameCalls).toHaveLength(frameCalls);
    expect(closed).toBe(0);
    expect(screen.getByRole("button", { name: "Salvar combo" })).toHaveProperty("disabled", false);

    await fixture("DROP TRIGGER refuse_gelo");
    fireEvent.click(screen.getByRole("button", { name: "Salvar combo" }));
    await waitFor(() => expect(s.frameCalls.slice(frameCalls)).toEqual([["closeDialog", "combo"]]));
    const items = await db.select<{ product_id: string; qty: number }>(
      "SELECT product_id, qty FROM combo_items WHERE combo_id = $1 ORDER BY product_id",
      [combo.id],
    );
    expect(items).toEqual([
      { product_id: "carvao", qty: 1 },
      { product_id: "gelo", qty: 1 },
      { product_id: "skol", qty: 12 },
    ]);
  });
});

describe("the supplier form", () => {
  // The bridge refuses the taken key with a plain text, which the notice does not show.
  it("refuses 'sao joao' beside 'São João' on the unique key and leaves the table as it was", async () => {
    const s = await shops.open({});
    await act(s, "saveSupplier")({ name: "São João" });
    const db = shops.db();
    const before = await db.select("SELECT * FROM suppliers");
    const frameCalls = s.frameCalls.length;

    render(<SupplierFormModal initial={null} onClose={() => {}} onSave={(data) => act(s, "saveSupplier")(data as Partial<Supplier>)} />);
    typeInto("Nome do fornecedor", "sao joao");
    fireEvent.click(screen.getByRole("button", { name: "Salvar fornecedor" }));

    await waitFor(() => expect(s.notices.at(-1)?.[0]).toBe("error"));
    expect(s.notices.at(-1)?.[1]).toBe("Não foi possível salvar o fornecedor.");
    expect(String(s.root.logged.at(-1)?.[2])).toMatch(/UNIQUE constraint failed: suppliers\.normalized_name/);
    expect(await db.select("SELECT * FROM suppliers")).toEqual(before);
    expect(s.root.store.get().suppliers.map((x) => x.name)).toEqual(["São João"]);
    expect((screen.getByLabelText("Nome do fornecedor") as HTMLInputElement).value).toBe("sao joao");
    expect(s.frameCalls).toHaveLength(frameCalls);
  });
});

describe("removing a category", () => {
  it("writes nothing while an archived product still uses it", async () => {
    const s = await shops.open({
      products: [{ id: "velho", name: "Vinho antigo", categoryId: "vinhos", qty: 0 }],
      statements: [
        "INSERT INTO categories (id, name, icon, color) VALUES ('vinhos', 'Vinhos', 'Wine', '#7a1f3d')",
        "UPDATE products SET archived = 1 WHERE id = 'velho'",
      ],
    });
    expect(s.root.store.get().products).toMatchObject([{ id: "velho", archived: true }]);
    const db = shops.db();
    const before = await snapshot(db);
    await act(s, "removeCategory")("vinhos");
    expect(await snapshot(db)).toEqual(before);
    expect(s.root.store.get().categories.some((c) => c.id === "vinhos")).toBe(true);
    expect(s.notices.at(-1)).toEqual(["error", "Mova os produtos dessa categoria antes de excluí-la"]);
  });
});
