// @vitest-environment jsdom
// A sale confirmed as a promotion begins or ends at midnight, on the real host
// with the clock held: the lines are priced when they are written, and payments
// taken for another total leave the database as it was and the cart in place.
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useShopWithDialogs } from "../../../store/actions/testing/shopWithDialogs";
import type { Shop } from "../../../store/actions/testing/shop";
import { snapshot } from "../../../data/testing/snapshot";
import { tabWithDialogs } from "../../../testing/mountedTabWithDialogs";

const shops = useShopWithDialogs("quintavo-sale-midnight-");
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(beforeMidnight);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const beforeMidnight = new Date("2026-03-09T23:59:50-03:00");
const afterMidnight = new Date("2026-03-10T00:00:05-03:00");
const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const shown = (text: string) => text.replace(/\s+/g, " ");
const rows = (query: string) => shops.db().select<Record<string, unknown>>(query);
const changedText = "O total da venda mudou. Confira o carrinho e confirme de novo.";

// Two cans listed at R$ 8,00: one on R$ 5,00 until the 9th, one on R$ 5,00 from the 10th;
// and three for R$ 20,00 of a R$ 7,50 beer until the 9th.
const shop: Shop = {
  products: [
    { id: "ending", brand: "Skol", name: "Lata", price: 8, cost: 3, qty: 10, barcode: "1001", promoPrice: 5, promoEndsAt: "2026-03-09" },
    { id: "starting", brand: "Brahma", name: "Lata", price: 8, cost: 3, qty: 10, barcode: "1002", promoPrice: 5, promoStartsAt: "2026-03-10" },
    { id: "bundle", brand: "Heineken", name: "Long Neck", price: 7.5, cost: 4, qty: 10, barcode: "1003", quantityPromoQty: 3, quantityPromoPrice: 20, quantityPromoEndsAt: "2026-03-09" },
  ],
};

async function mountSale() {
  const opened = await shops.open(shop);
  await opened.root.ctx.secondBatch();
  const tab = tabWithDialogs(opened.root, "fornecedores");
  render(<tab.Mounted />);
  act(() => tab.open("sale"));
  await screen.findByRole("heading", { name: "Registrar venda" });
  return opened;
}

const barcodeField = () => screen.getByLabelText("Código de barras (opcional)") as HTMLInputElement;
const confirmButton = () => screen.getByRole("button", { name: /^(Confirmar venda|Falta pagar|Adicione produtos|Registrando)/ }) as HTMLButtonElement;
const cartRows = () => screen.queryAllByTestId("cart-row").length;
const total = () => screen.getByTestId("sale-total").textContent;
const paymentTexts = () => within(screen.getByRole("list", { name: "Pagamentos" })).getAllByRole("listitem").map((li) => shown(li.textContent ?? ""));

function scan(code: string, times: number) {
  for (let i = 0; i < times; i++) {
    fireEvent.change(barcodeField(), { target: { value: code } });
    fireEvent.keyDown(barcodeField(), { key: "Enter" });
  }
}

/** Pays what remains in cash. */
function payRemaining() {
  fireEvent.click(within(screen.getByRole("dialog", { name: "Registrar venda" })).getAllByRole("button", { name: "Adicionar" }).at(-1)!);
}

describe("a sale across midnight", { timeout: 120_000 }, () => {
  it("confirmed before a promotion ends, stores lines and payments of the total the register showed", async () => {
    await mountSale();
    scan("1001", 2);
    expect(total()).toBe(brl(10));
    payRemaining();
    fireEvent.click(confirmButton());
    await waitFor(() => expect(cartRows()).toBe(0));
    const lines = await rows("SELECT value, base_value FROM movements WHERE type = 'saida'");
    expect(lines).toEqual([{ value: 10, base_value: 10 }]);
    expect(await rows("SELECT method, value FROM sale_payments")).toEqual([{ method: "dinheiro", value: 10 }]);
  });

  it.each([
    // The clock passes midnight while the sale action waits, after the press.
    { name: "a promotion ends while the sale is written", code: "1001", times: 2, shownBefore: 10, shownAfter: 16, during: true },
    { name: "a promotion begins while the sale is written", code: "1002", times: 2, shownBefore: 16, shownAfter: 10, during: true },
    { name: "a quantity promotion ends while the sale is written", code: "1003", times: 3, shownBefore: 20, shownAfter: 22.5, during: true },
    // The screen was drawn before midnight and pressed after it.
    { name: "a promotion ended before the press", code: "1001", times: 2, shownBefore: 10, shownAfter: 16, during: false },
    { name: "a promotion began before the press", code: "1002", times: 2, shownBefore: 16, shownAfter: 10, during: false },
  ])("$name: refused, nothing written, the new total shown with the cart and payments kept", async ({ code, times, shownBefore, shownAfter, during }) => {
    const s = await mountSale();
    scan(code, times);
    expect(total()).toBe(brl(shownBefore));
    payRemaining();
    expect(confirmButton().textContent).toBe(" Confirmar venda");
    const before = await snapshot(shops.db());

    if (!during) vi.setSystemTime(afterMidnight);
    fireEvent.click(confirmButton());
    if (during) vi.setSystemTime(afterMidnight);

    expect((await screen.findByRole("alert")).textContent).toBe(changedText);
    await waitFor(() => expect(confirmButton().disabled).toBe(shownAfter > shownBefore));
    expect(await snapshot(shops.db())).toEqual(before);
    expect(s.root.store.get().movements).toEqual([]);
    expect(total()).toBe(brl(shownAfter));
    expect(cartRows()).toBe(1);
    expect(paymentTexts()).toEqual([expect.stringContaining(shown(brl(shownBefore)))]);
  });
});
