// @vitest-environment jsdom
// The panels hand back what the stock screen needs: the queue's items, the
// product to open, edit or receive, and the promotion's suggestion.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { Lot, Movement, Product } from "../../domain/records";
import { LotsPanel } from "./LotsPanel";
import { PromotionsExpiryModal } from "./PromotionsExpiryModal";
import { PurchasePlanningPanel } from "./PurchasePlanningPanel";
import { StockProductDetail } from "./StockProductDetail";
import type { PurchaseQueueItem } from "./stockPreferences";

afterEach(cleanup);

const product = (id: string, fields: Partial<Product> = {}): Product => ({
  id, name: id, brand: "", categoryId: "long_neck", cost: 4, price: 10, qty: 10, unit: "un", photo: null, expiryDate: null,
  barcode: null, volumeMl: null, minStock: null, supplier: null, promoPrice: null, promoStartsAt: null, promoEndsAt: null,
  quantityPromoQty: null, quantityPromoPrice: null, quantityPromoStartsAt: null, quantityPromoEndsAt: null,
  archived: false, archivedAt: null, ...fields,
});
const lot = (id: string, productId: string, fields: Partial<Lot> = {}): Lot => ({
  id, productId, qtyReceived: 10, qtyRemaining: 10, cost: 4, expiryDate: null, supplier: null, note: null,
  receivedAt: "2026-03-01T15:00:00.000Z", createdAt: "2026-03-01T15:00:00.000Z", ...fields,
});

describe("PurchasePlanningPanel", () => {
  it("queues a suggestion with its units and supplier, receives and removes queued items, and hides an archived product's item", () => {
    const skol = product("skol", { brand: "Skol", name: "Lata", supplier: "Ambev", cost: 2.5 });
    const gelo = product("gelo", { brand: "Polar", name: "Gelo" });
    const queue: PurchaseQueueItem[] = [
      { productId: "arquivado", qty: 9, supplier: "", createdAt: "2026-03-01T12:00:00.000Z" },
      { productId: "gelo", qty: 3, supplier: "", createdAt: "2026-03-01T12:00:00.000Z" },
    ];
    const calls: unknown[][] = [];
    render(
      <PurchasePlanningPanel
        products={[skol, gelo]}
        suggestions={[{ productId: "skol", suggestion: 5.5 }, { productId: "gelo", suggestedQty: 4, daysUntilEmpty: 1.5 }]}
        purchaseQueue={queue}
        onQueue={(item) => calls.push(["queue", item])}
        onRemove={(id) => calls.push(["remove", id])}
        onReceive={(item) => calls.push(["receive", item])}
      />,
    );
    expect(screen.getByText("1 item em compra")).toBeTruthy();
    const group = screen.getByRole("list", { name: "Compra de Sem fornecedor" });
    expect(within(group).getByText("3 un · custo estimado R$ 12,00")).toBeTruthy();
    const suggestions = screen.getByRole("list", { name: "Sugestões disponíveis" });
    expect(within(suggestions).getByText("Em compra · 3 un")).toBeTruthy();
    expect(within(suggestions).getByText("6 un sugeridas · estoque baixo")).toBeTruthy();
    fireEvent.click(within(suggestions).getByRole("button", { name: /Adicionar à compra/ }));
    fireEvent.click(within(group).getByRole("button", { name: "Receber" }));
    fireEvent.click(within(group).getByRole("button", { name: "Concluir ou remover da compra: Polar Gelo" }));
    expect(calls).toEqual([
      ["queue", { productId: "skol", qty: 6, supplier: "Ambev", createdAt: expect.any(String) }],
      ["receive", queue[1]],
      ["remove", "gelo"],
    ]);
  });
});

describe("LotsPanel and StockProductDetail", () => {
  it("opens a lot's product, and the detail hands its product to the edit and entry buttons", () => {
    const skol = product("skol", { brand: "Skol", name: "Lata", qty: 12, cost: 2.5, price: 4 });
    const opened: string[] = [];
    render(<LotsPanel products={[skol]} lotsByProduct={new Map([["skol", [lot("l1", "skol", { qtyRemaining: 12, expiryDate: "2026-04-02" })]]])} onOpenProduct={(p) => opened.push(p.id)} />);
    expect(screen.getByText("1 lote ativo")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Skol Lata/ }));
    expect(opened).toEqual(["skol"]);
    cleanup();

    const calls: string[] = [];
    const movements = [{ id: "m1", type: "ajuste", productId: "skol", qty: -2, description: "Inventário físico", date: "2026-03-09T13:00:00.000Z" }] as Movement[];
    render(
      <StockProductDetail
        product={skol}
        movements={{ rows: movements, whole: true }}
        lots={[lot("l1", "skol", { qtyRemaining: 12 }), lot("l0", "skol", { qtyRemaining: 0 })]}
        restockForecastByProduct={new Map()}
        onClose={() => calls.push("close")}
        onEntrada={(p) => calls.push(`entrada ${p.id}`)}
        onEdit={(p) => calls.push(`edit ${p.id}`)}
      />,
    );
    expect(screen.getByText("37,5%")).toBeTruthy();
    expect(screen.getByText("Sem histórico")).toBeTruthy();
    expect(within(screen.getByRole("list", { name: "Lotes e validade" })).getAllByRole("listitem")).toHaveLength(1);
    expect(within(screen.getByRole("list", { name: "Últimas movimentações" })).getByText("—")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Editar cadastro" }));
    fireEvent.click(screen.getByRole("button", { name: "Registrar entrada" }));
    expect(calls).toEqual(["edit skol", "entrada skol"]);
  });

  // The older movements may still be loading: the list shows what memory holds and says the rest is coming.
  it.each([
    { case: "recent rows, older ones loading", rows: 1, whole: false, items: 2, pending: 1, empty: 0 },
    { case: "nothing recent, older ones loading", rows: 0, whole: false, items: 1, pending: 1, empty: 0 },
    { case: "whole and empty", rows: 0, whole: true, items: 0, pending: 0, empty: 1 },
    { case: "whole", rows: 1, whole: true, items: 1, pending: 0, empty: 0 },
  ])("the detail's movements: $case", ({ rows, whole, items, pending, empty }) => {
    const skol = product("skol", { brand: "Skol", name: "Lata" });
    const movements = [{ id: "m1", type: "entrada", productId: "skol", qty: 6, description: "Compra", date: "2026-03-09T13:00:00.000Z" }] as Movement[];
    const none = () => undefined;
    render(
      <StockProductDetail
        product={skol}
        movements={{ rows: movements.slice(0, rows), whole }}
        lots={[]}
        restockForecastByProduct={new Map()}
        onClose={none}
        onEntrada={none}
        onEdit={none}
      />,
    );
    const list = screen.queryByRole("list", { name: "Últimas movimentações" });
    expect(list ? within(list).getAllByRole("listitem").length : 0).toBe(items);
    expect(screen.queryAllByText("carregando histórico…")).toHaveLength(pending);
    expect(screen.queryAllByText("Nenhuma movimentação registrada ainda.")).toHaveLength(empty);
  });
});

describe("PromotionsExpiryModal", () => {
  it("hands the product with the promotion suggested to the form and closes", () => {
    const soon = new Date(Date.now() + 5 * 86_400_000);
    const day = `${soon.getFullYear()}-${String(soon.getMonth() + 1).padStart(2, "0")}-${String(soon.getDate()).padStart(2, "0")}`;
    const calls: unknown[] = [];
    render(
      <PromotionsExpiryModal
        products={[product("leite", { brand: "Italac", name: "Leite", expiryDate: day })]}
        onClose={() => calls.push("close")}
        onEdit={(p) => calls.push([p.id, p.promotionSuggested])}
      />,
    );
    expect(screen.getByText("Preço normal")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Criar oferta" }));
    expect(calls).toEqual([["leite", true], "close"]);
  });
});
