// @vitest-environment jsdom
// The point of sale drawn as the frame draws it, on the real host with the
// actions bound: what a sale leaves in the database, and a refused sale that
// leaves the database and the cart as they were.
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useShopWithDialogs } from "../../../store/actions/testing/shopWithDialogs";
import type { Shop } from "../../../store/actions/testing/shop";
import { snapshot } from "../../../data/testing/snapshot";
import { tabWithDialogs } from "../../../testing/mountedTabWithDialogs";

const shops = useShopWithDialogs("quintavo-sale-screen-");
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
/** As the queries by text see it: white space as one blank. */
const shown = (text: string) => text.replace(/\s+/g, " ");
const rows = (query: string) => shops.db().select<Record<string, unknown>>(query);

// Skol: 3 for R$ 12,00 on loose units and a pack of 12 for R$ 50,00; a combo of
// 2 Skol and 1 ice priced at R$ 18,00 of a regular R$ 20,00; vodka by the dose.
const shop: Shop = {
  products: [
    { id: "skol", brand: "Skol", name: "Lata 350ml", price: 5, cost: 3, qty: 48, barcode: "7891", quantityPromoQty: 3, quantityPromoPrice: 12 },
    { id: "gelo", brand: "Polar", name: "Gelo 5kg", price: 10, cost: 4, qty: 10, barcode: "7893" },
    { id: "vodka", brand: "Smirnoff", name: "Vodka 1L", price: 60, cost: 30, qty: 2, categoryId: "vodka" },
  ],
  customers: [{ id: "ana", name: "Ana", creditLimit: 100 }],
  operators: [{ id: "op-bia", name: "Bia", role: "seller", permissions: ["sales"], discountLimitPct: 5 }],
  statements: [
    "INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active) VALUES ('skol-12', 'skol', 'Fardo', 12, 50, '7892', 1)",
    "INSERT INTO combos (id, name, price, created_at) VALUES ('kit', 'Kit Gelada', 18, '2025-01-01T12:00:00.000Z')",
    "INSERT INTO combo_items (id, combo_id, product_id, qty) VALUES ('kit-1', 'kit', 'skol', 2), ('kit-2', 'kit', 'gelo', 1)",
  ],
};

async function mountSale(given: Shop = shop) {
  const opened = await shops.open(given);
  await opened.root.ctx.secondBatch();
  // A light tab behind the screen: the dashboard's charts would only slow the document down.
  const tab = tabWithDialogs(opened.root, "fornecedores");
  render(<tab.Mounted />);
  act(() => tab.open("sale"));
  await screen.findByRole("heading", { name: "Registrar venda" });
  return { shop: opened, tab };
}

const barcodeField = () => screen.getByLabelText("Código de barras (opcional)") as HTMLInputElement;
const valueField = () => screen.getByLabelText("Valor do pagamento") as HTMLInputElement;
const confirmButton = () => screen.getByRole("button", { name: /^(Confirmar venda|Falta pagar|Adicione produtos|Registrando)/ }) as HTMLButtonElement;
const cartRows = () => screen.queryAllByTestId("cart-row").map((row) => row.textContent);

function scan(code: string) {
  fireEvent.change(barcodeField(), { target: { value: code } });
  fireEvent.keyDown(barcodeField(), { key: "Enter" });
}

function addDose(price: string) {
  fireEvent.click(screen.getByRole("button", { name: "Montar dose (ml)" }));
  const page = within(screen.getByTestId("dose-builder-page"));
  fireEvent.change(page.getByPlaceholderText("0,00"), { target: { value: price } });
  fireEvent.click(page.getByRole("button", { name: "Adicionar ao carrinho" }));
}

describe("the point of sale on the real host", { timeout: 120_000 }, () => {
  it("sells units and a pack by scan, a combo and a dose with the quantity promotion and a discount, paid in cash with change", async () => {
    const { shop: s, tab } = await mountSale();
    for (let i = 0; i < 3; i++) scan("7891");
    scan("7892");
    fireEvent.click(screen.getByRole("button", { name: `Kit Gelada · ${brl(18)}` }));
    addDose("15");
    expect(screen.queryByTestId("dose-builder-page")).toBeNull();
    expect(cartRows()).toEqual([
      expect.stringContaining(brl(15)),
      expect.stringContaining("Skol Lata 350ml · Fardo"),
      expect.stringContaining("Kit Gelada"),
      expect.stringContaining("Kit Gelada"),
      `Dose: Smirnoff Vodka 1L 50ml + gelo de coco${brl(15)}`,
    ]);
    // 15 + 50 + 18 + 15 = 98; the promotion takes 3,00 off the 3 loose units only; 10 % of 98.
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "10" } });
    expect(screen.getByText(shown(`Oferta por quantidade aplicada: -${brl(3)}`))).toBeTruthy();
    expect(screen.getByText(shown(`-${brl(12.8)} de desconto`))).toBeTruthy();
    expect(screen.getByTestId("sale-total").textContent).toBe(brl(85.2));
    expect(valueField().value).toBe("85,20");

    fireEvent.change(valueField(), { target: { value: "100" } });
    expect(screen.getByTestId("sale-change").textContent).toBe(brl(14.8));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Registrar venda" })).getAllByRole("button", { name: "Adicionar" }).at(-1)!);
    expect(screen.getByText("Pagamento completo")).toBeTruthy();
    expect(confirmButton().textContent).toBe(" Confirmar venda");

    confirmButton().focus();
    fireEvent.click(confirmButton());
    await waitFor(() => expect(cartRows()).toEqual([]));
    // The barcode field takes the focus a moment after the reset.
    await waitFor(() => expect(document.activeElement).toBe(barcodeField()));
    expect(valueField().value).toBe("");
    expect(screen.getByText("Venda rápida, simples e segura")).toBeTruthy();

    const [sale] = await rows("SELECT DISTINCT sale_id FROM movements WHERE type = 'saida'");
    expect(await rows("SELECT method, value FROM sale_payments")).toEqual([{ method: "dinheiro", value: 85.2 }]);
    const lines = await rows(
      "SELECT product_id, qty, presentation_id, combo_id, value FROM movements WHERE type = 'saida' ORDER BY rowid",
    );
    expect(lines.map(({ product_id, qty, presentation_id, combo_id }) => [product_id, qty, presentation_id, combo_id])).toEqual([
      ["skol", 3, null, null],
      ["skol", 12, "skol-12", null],
      ["skol", 2, null, "kit"],
      ["gelo", 1, null, "kit"],
      ["vodka", 0.05, null, null],
    ]);
    const total = lines.reduce((sum, line) => sum + Number(line.value), 0);
    expect(total).toBeCloseTo(85.2, 9);
    expect(await rows("SELECT id, qty FROM products ORDER BY id")).toEqual([
      { id: "gelo", qty: 9 },
      { id: "skol", qty: 31 },
      { id: "vodka", qty: 1.95 },
    ]);
    expect(sale.sale_id).toBeTruthy();
    expect(s.root.store.get().products.find((p) => p.id === "skol")?.qty).toBe(31);
    expect(tab.dialogs().sale).toBe(true);
  });

  it("shows the refusal of a discount over the operator's limit and writes nothing, the cart kept", async () => {
    const { shop: s } = await mountSale({ ...shop, activeOperatorId: "op-bia" });
    scan("7893");
    scan("7893");
    expect(screen.getByText("Seu limite de desconto manual: 5%")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "10" } });
    fireEvent.click(within(screen.getByRole("dialog", { name: "Registrar venda" })).getAllByRole("button", { name: "Adicionar" }).at(-1)!);
    const before = await snapshot(shops.db());

    fireEvent.click(confirmButton());
    expect((await screen.findByRole("alert")).textContent).toBe("Seu limite de desconto é 5%. Peça autorização a um administrador.");
    expect(await snapshot(shops.db())).toEqual(before);
    expect(cartRows()).toEqual([expect.stringContaining(brl(20))]);
    expect(screen.getByTestId("sale-total").textContent).toBe(brl(18));
    expect(within(screen.getByRole("list", { name: "Pagamentos" })).getByText(shown(brl(18)))).toBeTruthy();
    expect(confirmButton().disabled).toBe(false);
    expect(s.root.store.get().movements).toEqual([]);

    // Back within the limit, the refusal goes; 5 % of R$ 20,00 exactly is within it.
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "6" } });
    expect(screen.getByRole("alert").textContent).toBe("Seu limite de desconto é 5%. Peça autorização a um administrador.");
    fireEvent.change(screen.getByLabelText("Desconto (opcional)"), { target: { value: "5" } });
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("names an unreadable discount or payment value under its field and writes nothing; corrected, the sale goes through", async () => {
    await mountSale();
    scan("7893");
    scan("7893");
    const register = within(screen.getByRole("dialog", { name: "Registrar venda" }));
    const discount = screen.getByLabelText("Desconto (opcional)") as HTMLInputElement;
    const refusal = (field: HTMLInputElement) => document.getElementById(field.getAttribute("aria-describedby") ?? "")?.textContent ?? null;
    const invalid = "Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.";

    // Typed, not yet left: the refusal waits for the confirm.
    fireEvent.change(discount, { target: { value: "4,2x" } });
    expect(refusal(discount)).toBeNull();
    fireEvent.click(register.getAllByRole("button", { name: "Adicionar" }).at(-1)!);
    const before = await snapshot(shops.db());
    fireEvent.click(confirmButton());
    expect(refusal(discount)).toBe(invalid);
    expect(discount.getAttribute("aria-invalid")).toBe("true");
    expect(await snapshot(shops.db())).toEqual(before);
    expect(cartRows()).toHaveLength(1);

    fireEvent.click(register.getByRole("button", { name: "Remover pagamento" }));
    fireEvent.change(discount, { target: { value: "4,20" } });
    expect(refusal(discount)).toBeNull();
    expect(screen.getByTestId("sale-total").textContent).toBe(brl(19.16));

    // Enter in the value field adds the payment: unreadable, it adds none.
    fireEvent.change(valueField(), { target: { value: "4,2x" } });
    fireEvent.keyDown(valueField(), { key: "Enter" });
    expect(refusal(valueField())).toBe(invalid);
    expect(screen.queryByRole("list", { name: "Pagamentos" })).toBeNull();
    fireEvent.change(valueField(), { target: { value: "19,16" } });
    expect(refusal(valueField())).toBeNull();
    fireEvent.keyDown(valueField(), { key: "Enter" });
    fireEvent.click(confirmButton());
    await waitFor(() => expect(cartRows()).toEqual([]));
    expect(await rows("SELECT method, value FROM sale_payments")).toEqual([{ method: "dinheiro", value: 19.16 }]);
  });

  it("registers a product from “Cadastre agora”, closes the form and selects the new product with quantity 1", async () => {
    const { shop: s } = await mountSale();
    fireEvent.click(screen.getByRole("button", { name: "Produto não cadastrado? Cadastre agora" }));
    const form = within(await screen.findByRole("dialog", { name: "Novo produto" }));
    const type = (label: string, value: string) => fireEvent.change(form.getByLabelText(label, { exact: true }), { target: { value } });
    type("Marca", "Brahma");
    type("Produto", "Duplo Malte 350ml");
    type("Preço de custo (R$)", "3");
    type("Preço de venda (R$)", "6");
    type("Quantidade em estoque", "12");
    fireEvent.click(form.getByRole("button", { name: "Salvar produto" }));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Novo produto" })).toBeNull());

    const [created] = await rows("SELECT id, brand, name, qty FROM products WHERE brand = 'BRAHMA'");
    expect(created).toMatchObject({ name: "DUPLO MALTE 350ML", qty: 12 });
    const picker = screen.getByPlaceholderText("Buscar produto por nome ou marca...") as HTMLInputElement;
    expect(picker.value).toBe("BRAHMA DUPLO MALTE 350ML");
    expect((screen.getByLabelText("Quantidade", { exact: true }) as HTMLInputElement).value).toBe("1");
    fireEvent.click(within(screen.getByRole("dialog", { name: "Registrar venda" })).getAllByRole("button", { name: "Adicionar" })[0]);
    expect(cartRows()).toEqual([`BRAHMA DUPLO MALTE 350MLun × ${brl(6)}1${brl(6)}`]);
    expect(s.root.store.get().products.some((p) => p.id === created.id)).toBe(true);
  });
});
