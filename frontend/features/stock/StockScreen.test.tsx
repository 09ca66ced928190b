// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { movement, product } from "../../domain/derived/testing/records";
import { waiting, whole } from "../../domain/figure";
import type { Product } from "../../domain/records";
import { StockScreen, type StockScreenProps } from "./StockScreen";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});
beforeEach(() => localStorage.clear());

const many = Array.from({ length: 61 }, (_, i) => product({ id: `p${String(i).padStart(2, "0")}`, name: `Item ${String(i).padStart(2, "0")}`, qty: 20, cost: 1, price: 3 }));

function props(over: Partial<StockScreenProps> = {}): StockScreenProps {
  const products: Product[] = over.products ? [...over.products] : many;
  return {
    products,
    categories: [],
    categoryById: new Map(),
    search: "",
    setSearch: () => {},
    catFilter: "all",
    setCatFilter: () => {},
    productById: new Map(products.map((p) => [p.id, p])),
    lotsByProduct: new Map(),
    expiringProducts: [],
    stockRuptures: whole([]),
    purchaseSuggestions: [],
    restockForecastByProduct: new Map(),
    turnoverByProduct: new Map(),
    abcByProduct: whole(new Map()),
    lastPurchaseOf: () => whole(undefined),
    lastMovementOf: () => whole(undefined),
    lastMovementByProduct: whole(new Map()),
    stockLosses: whole({ total: 0, count: 0 }),
    stockEntries: { rows: [], whole: true },
    stockAdjustments: { rows: [], whole: true },
    productMovements: () => ({ rows: [], whole: true }),
    viewMode: "cards",
    setViewMode: () => {},
    ...over,
  };
}

const openProducts = () => fireEvent.click(within(screen.getByRole("navigation", { name: "Menu do estoque" })).getByRole("button", { name: /^Produtos/ }));
const cards = () => document.querySelectorAll("[data-product]").length;

describe("the stock screen", { timeout: 120000 }, () => {
  it("draws 60 results, loads the rest, and starts over when the filter changes", () => {
    render(<StockScreen {...props()} />);
    openProducts();
    expect(localStorage.getItem("quintavo-stock-section")).toBe("products");
    expect(cards()).toBe(60);
    fireEvent.click(screen.getByRole("button", { name: "Carregar mais (1 restantes)" }));
    expect(cards()).toBe(61);
    expect(screen.queryByRole("button", { name: /Carregar mais/ })).toBeNull();
    const chips = screen.getByRole("group", { name: "Filtros rápidos de estoque" });
    fireEvent.click(within(chips).getByRole("button", { name: /^Estoque baixo/ }));
    fireEvent.click(within(chips).getByRole("button", { name: /^Todos os produtos/ }));
    expect(cards()).toBe(60);
  });

  it("the list's select-all takes the whole result, not only the page drawn", () => {
    render(<StockScreen {...props({ viewMode: "lista" })} />);
    openProducts();
    fireEvent.click(screen.getByRole("button", { name: "Selecionar" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Selecionar todos os resultados" }));
    expect(within(screen.getByTestId("bulk-bar")).getByText("61 selecionados")).toBeTruthy();
    expect(screen.getByRole("table").getAttribute("aria-rowcount")).toBe("61");
    fireEvent.click(screen.getByRole("checkbox", { name: "Selecionar todos os resultados" }));
    expect(screen.queryByTestId("bulk-bar")).toBeNull();
  });

  it("each view mounts a window of its 60 results, in order, each drawn with the selection", () => {
    // Rows measure 200 px (the document lays nothing out): a few fit in the view.
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
      return this.dataset.index === undefined ? 0 : 200;
    });
    const { rerender } = render(<StockScreen {...props({ viewMode: "lista" })} />);
    openProducts();
    fireEvent.click(screen.getByRole("button", { name: "Selecionar" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Selecionar todos os resultados" }));
    const views = [
      ["lista", "input[type=checkbox]:checked"],
      ["cards", "button[aria-pressed=true]"],
      ["detalhes", "button[aria-pressed=true]"],
    ] as const;
    for (const [viewMode, selectedMark] of views) {
      rerender(<StockScreen {...props({ viewMode })} />);
      const mounted = [...document.querySelectorAll<HTMLElement>("[data-product]")];
      expect(mounted.length, viewMode).toBeGreaterThan(0);
      expect(mounted.length, viewMode).toBeLessThan(20);
      expect(mounted.map((el) => el.dataset.product)).toEqual(many.slice(0, mounted.length).map((p) => p.id));
      expect(mounted.filter((el) => el.querySelector(selectedMark)).length, viewMode).toBe(mounted.length);
    }
    expect(within(screen.getByTestId("bulk-bar")).getByText("61 selecionados")).toBeTruthy();
  });

  it("archiving asks first; a refusal leaves the selection, a consent calls once and clears it", () => {
    const onBulkDeleteProducts = vi.fn();
    render(<StockScreen {...props({ products: many.slice(0, 3), onBulkDeleteProducts })} />);
    openProducts();
    fireEvent.click(screen.getByRole("button", { name: "Selecionar" }));
    fireEvent.click(screen.getByRole("button", { name: "Selecionar Marca Item 00" }));
    fireEvent.click(screen.getByRole("button", { name: "Selecionar Marca Item 02" }));
    const bar = screen.getByTestId("bulk-bar");
    fireEvent.click(within(bar).getByRole("tab", { name: "Arquivar" }));
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    fireEvent.click(within(bar).getByRole("button", { name: "Excluir" }));
    expect(confirm).toHaveBeenLastCalledWith(
      "Arquivar 2 produtos selecionados? Eles sairão do estoque e das novas vendas, mas o histórico será preservado.",
    );
    expect(onBulkDeleteProducts).not.toHaveBeenCalled();
    fireEvent.click(within(screen.getByTestId("bulk-bar")).getByRole("button", { name: "Excluir" }));
    expect(onBulkDeleteProducts.mock.calls).toEqual([[["p00", "p02"]]]);
    expect(screen.queryByTestId("bulk-bar")).toBeNull();
  });

  it("an unreadable bulk number does nothing and shows no preview", () => {
    const onBulkAdjustQty = vi.fn();
    render(<StockScreen {...props({ products: many.slice(0, 2), onBulkAdjustQty })} />);
    openProducts();
    fireEvent.click(screen.getByRole("button", { name: "Selecionar" }));
    fireEvent.click(screen.getByRole("button", { name: "Selecionar Marca Item 01" }));
    const bar = screen.getByTestId("bulk-bar");
    fireEvent.click(within(bar).getByRole("tab", { name: "Quantidade" }));
    fireEvent.change(within(bar).getByRole("textbox"), { target: { value: "abc" } });
    expect(within(bar).queryByTestId("bulk-preview")).toBeNull();
    fireEvent.click(within(bar).getByRole("button", { name: "Aplicar" }));
    expect(onBulkAdjustQty).not.toHaveBeenCalled();
    fireEvent.change(within(bar).getByRole("textbox"), { target: { value: "-25" } });
    expect(within(bar).getByTestId("bulk-preview").textContent).toBe("Novo total em estoque: 0 un");
  });

  it("\"Ver sugestões de compra\" opens the suggested products; the filter returns to all when none is left", () => {
    const suggested = props({ purchaseSuggestions: [{ productId: "p05", avgPerWeekend: 30, currentQty: 20, suggestion: 10 }] });
    const { rerender } = render(<StockScreen {...suggested} />);
    fireEvent.click(screen.getByRole("button", { name: "Ver sugestões de compra" }));
    expect(screen.getByText("1 produto na visualização")).toBeTruthy();
    act(() => rerender(<StockScreen {...suggested} purchaseSuggestions={[]} />));
    expect(screen.getByText("61 produtos na visualização")).toBeTruthy();
  });
});

describe("the stock screen while the older history loads", { timeout: 120000 }, () => {
  const pending = "carregando histórico…";
  const entry = movement({ type: "entrada", productId: "p00", qty: 12, value: 12, description: "Compra da semana", date: "2026-03-09T13:00:00.000Z" });
  const loss = movement({ type: "perda", productId: "p01", value: -7, date: "2026-03-08T13:00:00.000Z" });
  const loading = props({
    stockRuptures: waiting,
    abcByProduct: waiting,
    lastPurchaseOf: () => waiting,
    lastMovementOf: () => waiting,
    lastMovementByProduct: waiting,
    stockLosses: waiting,
    stockEntries: { rows: [entry], whole: false },
    stockAdjustments: { rows: [], whole: false },
  });
  const loaded = props({
    abcByProduct: whole(new Map([["p00", "A" as const]])),
    lastMovementOf: (id) => whole(id === "p00" ? loss : undefined),
    lastMovementByProduct: whole(new Map([["p00", loss]])),
    stockLosses: whole({ total: 7, count: 1 }),
    stockEntries: { rows: [entry], whole: true },
  });
  const inSection = (id: string) => localStorage.setItem("quintavo-stock-section", id);

  // Each section draws at once; in it, only the figures over the older history wait.
  it.each([
    { section: "products", waits: true, shows: ["61 produtos na visualização", "Todos os produtos"], lacks: ["Nenhuma entrada registrada", "Última movimentação: Perda"] },
    { section: "entries", waits: true, shows: ["Compra da semana", "Entrada em lote"], lacks: [] },
    { section: "inventory", waits: true, shows: ["Iniciar inventário"], lacks: [] },
    { section: "analysis", waits: true, shows: ["Capital no estoque", "R$\u00a01.220,00", "Perdas registradas"], lacks: ["lançamento", "R$\u00a00,00"] },
    { section: "products", waits: false, shows: ["61 produtos na visualização", "Última movimentação: Perda"], lacks: [] },
    { section: "entries", waits: false, shows: ["Compra da semana"], lacks: [] },
    { section: "analysis", waits: false, shows: ["R$\u00a07,00", "1 lançamento"], lacks: [] },
  ])("$section, waiting $waits", ({ section, waits, shows, lacks }) => {
    inSection(section);
    render(<StockScreen {...(waits ? loading : loaded)} />);
    const text = screen.getByTestId("stock-screen").textContent ?? "";
    for (const part of shows) expect(text).toContain(part);
    for (const part of lacks) expect(text).not.toContain(part);
    expect(text.includes(pending)).toBe(waits);
    if (section === "products") expect(cards()).toBe(60);
  });

  it("the products' ordering by last movement is offered as waiting, not chosen, while it loads", () => {
    inSection("products");
    render(<StockScreen {...loading} />);
    fireEvent.click(screen.getByRole("button", { name: "Ordenar" }));
    const option = screen.getByRole("menuitemradio", { name: /Sem movimentação há mais tempo/ });
    expect([(option as HTMLButtonElement).disabled, option.title, option.textContent]).toEqual([true, pending, `Sem movimentação há mais tempo${pending}`]);
    expect((screen.getByRole("menuitemradio", { name: "Maior capital" }) as HTMLButtonElement).disabled).toBe(false);
  });
});
