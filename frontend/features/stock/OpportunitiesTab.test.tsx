process.env.TZ = "America/Sao_Paulo";
import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";
import { computeInsights } from "../../domain/insights";
import { movement, product } from "../../domain/derived/testing/records";
import { TabScreen } from "../../app/TabScreen";
import { createAppRoot } from "../../store/root";
import { MemoryStorage } from "../../testing/memoryStorage";
import { framedShop, rootShopNow } from "../../testing/shops";

vi.mock("../../domain/insights", async (original) => {
  const real = await original<typeof import("../../domain/insights")>();
  return { ...real, computeInsights: vi.fn(real.computeInsights) };
});

const beer = product({ id: "beer", price: 10, cost: 6, qty: 50 });
const root = createAppRoot({ storage: new MemoryStorage() });
root.store.set({
  historyLoaded: true,
  products: [beer],
  movements: [movement({ productId: "beer", qty: 5, value: 50, saleId: "s1", date: "2026-12-15T18:00:00-03:00" })],
});
const shop = framedShop(rootShopNow(root)).shop();

function show(tab: string, on = shop): string {
  return renderToStaticMarkup(<TabScreen shop={{ ...on, frameState: { ...on.frameState, activeTab: tab } }} />);
}
const soldToday = (html: string) => html.match(/data-testid="sold-today">([^<]*)</)?.[1];

afterEach(() => {
  vi.useRealTimers();
  vi.mocked(computeInsights).mockClear();
});

describe("the opportunities tab", () => {
  it("computes nothing before it is shown, and counts today from the moment it is shown", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-12-15T20:00:00-03:00"));
    show("vendas");
    show("combos");
    expect(computeInsights).not.toHaveBeenCalled();

    expect(soldToday(show("oportunidades"))).toBe("R$\u00a050,00");
    expect(computeInsights).toHaveBeenCalledTimes(1);

    vi.setSystemTime(new Date("2026-12-16T00:30:00-03:00"));
    expect(soldToday(show("oportunidades"))).toBe("R$\u00a00,00");
  });

  it("waits for the older history: the pending text and no figure, nothing computed; whole once it is in", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-12-15T20:00:00-03:00"));
    const later = createAppRoot({ storage: new MemoryStorage() });
    later.store.set({ historyLoaded: false, products: [beer], movements: root.store.get().movements });
    const html = show("oportunidades", framedShop(rootShopNow(later)).shop());
    expect(html).toContain("carregando histórico…");
    expect(soldToday(html)).toBeUndefined();
    expect(html).not.toContain("R$");
    expect(computeInsights).not.toHaveBeenCalled();

    later.store.set({ historyLoaded: true });
    expect(soldToday(show("oportunidades", framedShop(rootShopNow(later)).shop()))).toBe("R$\u00a050,00");
  });
});
