// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
// The product page against the real host: typed like an operator, saved through the real save action.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { detachStockRoots, refuseWrites, startStockRoot, type StockTestRoot } from "../../../store/actions/testing/stockTestRoot";
import { Frame } from "../../../app/Frame";
import { useRootShop } from "../../../testing/shops";
import type { FrameActions } from "../../../app/frameActions";
import { readProduct } from "../../../data/catalog";
import type { Product } from "../../../domain/records";
import { useFreshDb } from "../../../data/testing/freshDb";
import { draftKey } from "./formState";
import { ProductFormModal } from "./ProductFormModal";
import { ProductFormPage } from "./ProductFormPage";

const fresh = useFreshDb();

let questions: string[] = [];
let alerts: string[] = [];
beforeEach(() => {
  localStorage.clear();
  questions = [];
  alerts = [];
  vi.spyOn(window, "confirm").mockImplementation((text) => {
    questions.push(String(text));
    return true;
  });
  vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  detachStockRoots();
});

interface Opened {
  saves: unknown[];
}

/** The page as the frame shows it, its onSave bound to the root's saveProduct. */
function openPage(t: StockTestRoot, initial: Partial<Product> | null = null, saveProduct = t.act.saveProduct): Opened {
  const s = t.root.store.get();
  const opened: Opened = { saves: [] };
  render(
    <ProductFormPage
      initial={initial}
      categories={s.categories}
      products={s.products.filter((p) => !p.archived)}
      suppliers={s.suppliers}
      onClose={() => undefined}
      onSave={(product) => {
        opened.saves.push(product);
        return saveProduct(product);
      }}
      onDuplicate={() => undefined}
    />,
  );
  return opened;
}

/** The page as the frame opens it on `initial`, with the root's state and its save action. */
function openInFrame(t: StockTestRoot, initial: Product) {
  let frame: FrameActions | null = null;
  function Framed() {
    const shop = useRootShop(t.root, t.actions);
    return <Frame root={shop} storage={localStorage} onFrame={(actions) => ((frame = actions), () => undefined)} />;
  }
  render(<Framed />);
  act(() => frame!.openProductForm(initial));
}

const field = (label: string, value: string, scope: HTMLElement = document.body) =>
  fireEvent.change(within(scope).getByLabelText(label, { exact: true }), { target: { value } });
const press = (name: string | RegExp, scope: HTMLElement = document.body) => fireEvent.click(within(scope).getByRole("button", { name }));
const saveButton = () => screen.getByRole("button", { name: /Salvar produto|Salvando/ });

let serial = 0;
function typeNewProduct(fields: { name?: string; qty?: string } = {}) {
  serial += 1;
  const name = fields.name ?? `lata do formulário ${serial}`;
  field("Marca", "quintal");
  field("Produto", name);
  field("Preço de custo (R$)", "2.5");
  field("Preço de venda (R$)", "4");
  field("Quantidade em estoque", fields.qty ?? "0");
  return name.toLocaleUpperCase("pt-BR");
}

const rowsNamed = (name: string) => fresh.rows<{ id: string }>("SELECT id FROM products WHERE name = $1", [name]);

// Each case is many round trips to a host that shares the machine with whole suites.
describe("the product page against the real host", { timeout: 120_000 }, () => {
  it("saves a product with two packs and a promotion and reads it back; the draft goes with it", async () => {
    const t = await startStockRoot();
    openPage(t);
    const name = typeNewProduct({ qty: "2" });
    expect((screen.getByLabelText("Marca") as HTMLInputElement).value).toBe("QUINTAL");
    fireEvent.click(screen.getByRole("radio", { name: "Estou digitando fardos com 12 unidades" }));
    press(/^Mostrar opções avançadas/);
    press("6 un");
    press("12 un");
    const second = document.querySelector<HTMLElement>("[data-pack='2']")!;
    field("Preço total do fardo (R$ 48,00)", "42", second);
    field("Código de barras", "7890000000123", second);
    const offer = screen.getByTestId("unit-promotion");
    field("Preço promocional (opcional)", "3.5", offer);
    field("Início da promoção", "2026-12-01", offer);
    field("Fim da promoção", "2026-12-31", offer);
    await waitFor(() => expect(localStorage.getItem(draftKey)).toContain(name));

    press("Salvar produto");
    await waitFor(() => expect(t.root.toasts).toContain("Produto cadastrado"));
    expect(questions).toEqual(["Confirmar apresentações: Fardo com 6 = 6 unidades; Fardo com 12 = 12 unidades?"]);
    const [{ id }] = await rowsNamed(name);
    const stored = await readProduct(id);
    expect(stored).toMatchObject({
      brand: "QUINTAL",
      cost: 2.5,
      price: 4,
      qty: 24,
      promoPrice: 3.5,
      promoStartsAt: "2026-12-01",
      promoEndsAt: "2026-12-31",
      minStock: null,
      volumeMl: null,
    });
    expect(stored!.packages!.map((p) => [p.name, p.unitsPerPresentation, p.price, p.barcode, p.active])).toEqual([
      ["Fardo com 6", 6, null, null, true],
      ["Fardo com 12", 12, 42, "7890000000123", true],
    ]);
    expect(t.root.store.get().products.find((p) => p.id === id)).toEqual(stored);
    expect(localStorage.getItem(draftKey)).toBeNull();
    // The draft is not written again after the save.
    await new Promise((ok) => setTimeout(ok, 400));
    expect(localStorage.getItem(draftKey)).toBeNull();
  });

  it("Duplicar produto reopens the page on the copy, without pack barcodes, stored as a new product; no orphan row", async () => {
    const t = await startStockRoot();
    const original = await t.act.createProduct({
      name: `GARRAFA ORIGINAL ${++serial}`,
      brand: "QUINTAL",
      categoryId: t.root.store.get().categories[0].id,
      cost: 10,
      price: 18,
      qty: 6,
      unit: "un",
      packages: [
        { name: "Caixa com 6", unitsPerPresentation: 6, price: 100, barcode: `DUP-${serial}-6`, active: true },
        { name: "Caixa com 12", unitsPerPresentation: 12, price: 190, barcode: `DUP-${serial}-12`, active: true },
      ],
    });
    const packsBefore = await fresh.count("product_packages");
    openInFrame(t, original);
    const name = () => (screen.getByLabelText("Produto", { exact: true }) as HTMLInputElement).value;
    const packBarcodes = () =>
      [...document.querySelectorAll<HTMLElement>("[data-pack]")].map((p) => (within(p).getByLabelText("Código de barras") as HTMLInputElement).value);
    expect([name(), packBarcodes()]).toEqual([original.name, [`DUP-${serial}-6`, `DUP-${serial}-12`]]);
    // The stored product's history, read through the store's action: its registration.
    await waitFor(() => expect(within(screen.getByTestId("price-history")).getByText("1 alteração")).toBeTruthy());

    press("Duplicar produto");
    // The same page, now on the copy: its fields show the copy.
    expect([name(), packBarcodes()]).toEqual([`${original.name} CÓPIA`, ["", ""]]);
    expect(screen.getByRole("heading", { name: "Editar produto" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Duplicar produto" })).toBeNull();
    expect(screen.queryByText("Histórico de preços")).toBeNull();
    press("Salvar produto");
    await waitFor(() => expect(t.root.toasts.filter((x) => x === "Produto cadastrado")).toHaveLength(2));
    expect(alerts).toEqual([]);

    const [{ id: copyId }] = await rowsNamed(`${original.name} CÓPIA`);
    const copy = await readProduct(copyId);
    expect(copy!.packages!.map((p) => [p.name, p.barcode])).toEqual([
      ["Caixa com 6", null],
      ["Caixa com 12", null],
    ]);
    expect(copy!.packages!.map((p) => p.id)).not.toContain(original.packages[0].id);
    // The copy starts with no stock: no quantity, no lot.
    expect(copy!.qty).toBe(0);
    expect(await fresh.count("product_lots", "product_id = $1", [copyId])).toBe(0);
    expect((await readProduct(original.id))!.packages!.map((p) => p.barcode)).toEqual([`DUP-${serial}-6`, `DUP-${serial}-12`]);
    expect(await fresh.count("product_packages")).toBe(packsBefore + 2);
    expect(await fresh.count("product_packages", "product_id NOT IN (SELECT id FROM products)")).toBe(0);
  });

  it("saves once on a double press and Ctrl+S while the save runs, and ignores presses after it", async () => {
    const t = await startStockRoot();
    const opened = openPage(t);
    const name = typeNewProduct();
    fireEvent.click(saveButton());
    fireEvent.click(saveButton());
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    await waitFor(() => expect(t.root.toasts).toContain("Produto cadastrado"));
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    fireEvent.click(saveButton());
    await new Promise((ok) => setTimeout(ok, 50));
    expect(opened.saves).toHaveLength(1);
    expect(await rowsNamed(name)).toHaveLength(1);
  });

  it("a save the action refuses keeps the draft and the page", async () => {
    const t = await startStockRoot();
    // An archived product holds the barcode: the page does not know it, the action does.
    const code = `HELD-${++serial}`;
    const held = await t.act.createProduct({
      name: `ARQUIVADO ${serial}`,
      brand: "QUINTAL",
      categoryId: t.root.store.get().categories[0].id,
      cost: 1,
      price: 2,
      qty: 0,
      unit: "un",
      packages: [{ name: "Fardo", unitsPerPresentation: 12, barcode: code, active: true }],
    });
    await t.act.archiveProduct(held.id);
    const opened = openPage(t);
    const name = typeNewProduct();
    press(/^Mostrar opções avançadas/);
    press("12 un");
    field("Código de barras", code, document.querySelector<HTMLElement>("[data-pack='1']")!);
    await waitFor(() => expect(localStorage.getItem(draftKey)).toContain(code));

    press("Salvar produto");
    await waitFor(() => expect(opened.saves).toHaveLength(1));
    await waitFor(() => expect((saveButton() as HTMLButtonElement).disabled).toBe(false));
    expect(t.root.toasts.at(-1)).toBe(
      `O código de barras ${code} da apresentação Fardo com 12 já está cadastrado em QUINTAL ${held.name}. Informe outro código.`,
    );
    expect(await rowsNamed(name)).toEqual([]);
    expect(JSON.parse(localStorage.getItem(draftKey)!)).toMatchObject({ name });
    expect(screen.getByTestId("product-form-page")).toBeTruthy();
  });

  it("a save that fails in the database keeps the draft, and the next press saves", async () => {
    const t = await startStockRoot();
    const opened = openPage(t);
    const name = typeNewProduct({ qty: "3" });
    await waitFor(() => expect(localStorage.getItem(draftKey)).toContain(name));
    const allow = await refuseWrites("product_lots");
    try {
      press("Salvar produto");
      await waitFor(() => expect(t.root.toasts).toContain("Não foi possível salvar. Nada foi alterado."));
      await waitFor(() => expect((saveButton() as HTMLButtonElement).disabled).toBe(false));
    } finally {
      await allow();
    }
    expect(await rowsNamed(name)).toEqual([]);
    expect(localStorage.getItem(draftKey)).toContain(name);

    press("Salvar produto");
    await waitFor(() => expect(t.root.toasts).toContain("Produto cadastrado"));
    expect(opened.saves).toHaveLength(2);
    expect(await rowsNamed(name)).toHaveLength(1);
    expect(localStorage.getItem(draftKey)).toBeNull();
  });

  it("opens a new product from the draft, and Limpar rascunho starts over", async () => {
    const t = await startStockRoot();
    openPage(t);
    const name = typeNewProduct();
    press("Cadastro rápido");
    await waitFor(() => expect(localStorage.getItem(draftKey)).toContain('"quickMode":true'));
    cleanup();

    openPage(t);
    expect(screen.getByTestId("quick-product-fields")).toBeTruthy();
    expect((screen.getByLabelText("Produto") as HTMLInputElement).value).toBe(name);
    press("Limpar rascunho");
    expect(localStorage.getItem(draftKey)).toBeNull();
    expect((screen.getByLabelText("Produto") as HTMLInputElement).value).toBe("");
    await new Promise((ok) => setTimeout(ok, 400));
    expect(localStorage.getItem(draftKey)).toBeNull();
  });

  it("closes on Esc, and the dialog shows every part with no toggle", async () => {
    const t = await startStockRoot();
    const s = t.root.store.get();
    const closed: string[] = [];
    render(<ProductFormPage categories={s.categories} onClose={() => void closed.push("page")} onSave={t.act.saveProduct} />);
    expect(screen.queryByText("Promoção da unidade")).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(closed).toEqual(["page"]);
    cleanup();

    render(<ProductFormModal categories={s.categories} onClose={() => void closed.push("dialog")} onSave={t.act.saveProduct} />);
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Cadastre um item novo no estoque")).toBeTruthy();
    for (const part of ["Opção de venda em fardo/pack (opcional)", "Controle adicional", "Promoção da unidade", "Promoção por quantidade"]) {
      expect(within(dialog).getByText(part)).toBeTruthy();
    }
    expect(within(dialog).queryByRole("button", { name: /opções avançadas/ })).toBeNull();
    expect(within(dialog).getByRole("button", { name: "Salvar produto" })).toHaveProperty("disabled", true);
  });
});
