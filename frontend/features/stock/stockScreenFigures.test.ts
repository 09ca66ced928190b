import { describe, expect, it } from "vitest";
import { movement, product } from "../../domain/derived/testing/records";
import type { RestockForecast } from "../../domain/derived/purchasing";
import type { Movement, Product } from "../../domain/records";
import { quickFilterById, stockCounts, type StockFacts } from "./stockCounts";
import { waiting, whole } from "../../domain/figure";
import { stockLosses } from "../../domain/derived/stockIndicators";
import { historyPendingText } from "../../ui/HistoryPending";
import { healthCards } from "./stockHealth";
import { isLowMargin, marginLine } from "./stockProductFigures";
import { nextColumnSort, noColumnSort, resultPage, stockResults, waitingOrderings, type OrderingId, type ResultChoice } from "./stockResults";
import { priorityItemLine, stockPriorityItems } from "./stockPriority";
import { physicalStock, riskTag, lotsLine } from "./productCardTexts";
import { expiryBadge } from "../../ui/badges";

const now = new Date("2026-03-10T12:00:00").getTime();
const forecast = (daysUntilEmpty: number | null, suggestedQty = 0, daily = daysUntilEmpty === null ? 0 : 1): RestockForecast => ({
  sold14d: daily * 14,
  daily,
  daysUntilEmpty,
  suggestedQty,
});

function facts(over: Partial<StockFacts> = {}): StockFacts {
  return {
    expiringProducts: [],
    stockRuptures: whole([]),
    purchaseSuggestions: [],
    restockForecastByProduct: new Map(),
    queuedIds: new Set(),
    now,
    ...over,
  };
}

function choice(products: readonly Product[], over: Partial<ResultChoice> = {}): ResultChoice {
  return {
    stockType: "all",
    quickFilter: "all",
    ordering: "default",
    sort: noColumnSort,
    counts: stockCounts(products, facts()),
    restockForecastByProduct: new Map(),
    turnoverByProduct: new Map(),
    lastMovementByProduct: whole(new Map()),
    ...over,
  };
}

const ids = (list: readonly Product[]) => list.map((p) => p.id);

describe("one product's margin and stock state", () => {
  it.each([
    { price: 0, cost: 0, line: "0% de margem", low: false },
    { price: 0, cost: 5, line: "venda abaixo do custo", low: false },
    { price: 10, cost: 8, line: "20% de margem", low: true },
    { price: 10, cost: 7.5, line: "25% de margem", low: false },
    { price: 4, cost: 5, line: "venda abaixo do custo", low: true },
  ])("price $price, cost $cost: $line", ({ price, cost, line, low }) => {
    const p = product({ id: "p", price, cost, qty: 10 });
    expect(marginLine(p)).toBe(line);
    expect(isLowMargin(p)).toBe(low);
  });

  it("a product at 0 is zero and at risk, not low; the risk card opens the low filter", () => {
    const list = [product({ id: "zero", qty: 0 }), product({ id: "low", qty: 3 }), product({ id: "own", qty: 3, minStock: 2 }), product({ id: "ok", qty: 9 })];
    const counts = stockCounts(list, facts());
    expect([counts.zero, counts.low]).toEqual([1, 1]);
    expect(list.filter((p) => quickFilterById.get("zerado")!.keeps(p, counts)).map((p) => p.id)).toEqual(["zero"]);
    expect(list.filter((p) => quickFilterById.get("baixo")!.keeps(p, counts)).map((p) => p.id)).toEqual(["low"]);
    const risk = healthCards(list, counts, 0, new Map(), whole(stockLosses([]))).find((c) => c.label === "Risco de ruptura")!;
    expect([risk.value, risk.filter]).toEqual([whole("2"), "baixo"]);
  });
});

describe("the figures over the searched list", () => {
  const expiring = product({ id: "exp", name: "Suco", qty: 4, cost: 2, expiryDate: "2026-03-15" });
  const beer = product({ id: "beer", name: "Cerveja", qty: 10, cost: 3, price: 5 });
  const water = product({ id: "water", name: "Água", qty: 0, cost: 1, price: 2 });
  const all = [beer, expiring, water];
  const losses: Movement[] = [
    movement({ type: "perda", productId: "exp", value: -8, date: "2026-03-01T10:00:00Z" }),
    movement({ type: "perda", productId: "water", value: 2, date: "2026-03-02T10:00:00Z" }),
    movement({ type: "entrada", productId: "beer", qty: 10, value: 30, date: "2026-03-03T10:00:00Z" }),
  ];

  it("capital, risk and margin follow the search; the expiring card and the losses do not", () => {
    const searched = [beer];
    const f = facts({ expiringProducts: [expiring], stockRuptures: whole([{ productId: "water", lostValue: 40 }]) });
    const cards = (list: Product[]) =>
      Object.fromEntries(
        healthCards(list, stockCounts(list, f), f.expiringProducts.length, new Map(), whole(stockLosses(losses))).map((c) => [c.label, c.value.whole && c.value.value]),
      );
    expect(cards(all)).toMatchObject({ "Capital no estoque": "R$\u00a038,00", "Risco de ruptura": "2", "Próximos do vencimento": "1", "Perdas registradas": "R$\u00a010,00" });
    expect(cards(searched)).toMatchObject({ "Capital no estoque": "R$\u00a030,00", "Risco de ruptura": "0", "Próximos do vencimento": "1", "Perdas registradas": "R$\u00a010,00" });
    expect(stockCounts(searched, f)).toMatchObject({ zero: 0, expiring: 0, lostSales: whole(0), nearestExpiryDays: 5, unitsExpiring: 4 });
    expect(stockCounts(all, f)).toMatchObject({ zero: 1, expiring: 1, lostSales: whole(40) });
    expect(quickFilterById.get("zerado")!.subtitle(stockCounts(all, f))).toBe("~R$\u00a040,00 em vendas perdidas");
  });

  it("while the older history loads, the losses and the lost sales wait and the stock's own figures show", () => {
    const f = facts({ expiringProducts: [expiring], stockRuptures: waiting });
    const counts = stockCounts(all, f);
    const cards = healthCards(all, counts, f.expiringProducts.length, new Map(), waiting);
    const shown = Object.fromEntries(cards.map((c) => [c.label, [c.value, c.subtitle]]));
    expect(shown["Perdas registradas"]).toEqual([waiting, waiting]);
    expect(shown["Capital no estoque"]).toEqual([whole("R$\u00a038,00"), whole("3 produtos ativos")]);
    expect(counts).toMatchObject({ zero: 1, lostSales: waiting, totalCost: 38 });
    expect(quickFilterById.get("zerado")!.subtitle(counts)).toBe(historyPendingText);
  });
});

describe("suggestions and the priority list", () => {
  const sugg = product({ id: "both", qty: 1, minStock: 0 });
  const zero = product({ id: "zero", qty: 0 });
  const low = product({ id: "low", qty: 2 });
  const low2 = product({ id: "low2", qty: 1 });
  const exp = product({ id: "exp", qty: 8, expiryDate: "2026-03-12" });
  const list = [sugg, zero, low, low2, exp];
  const byId = new Map([...list, product({ id: "gone", archived: true })].map((p) => [p.id, p]));
  const f = (queued: string[] = []) =>
    facts({
      restockForecastByProduct: new Map([["both", forecast(3, 6.2)]]),
      purchaseSuggestions: [{ productId: "both", suggestion: 4 }, { productId: "gone", suggestion: 9 }],
      expiringProducts: [exp],
      queuedIds: new Set(queued),
    });
  const items = (queued: string[] = []) => {
    const facts = f(queued);
    const counts = stockCounts(list, facts);
    return stockPriorityItems({ ...facts, products: list, forecastSuggestions: counts.forecastSuggestions, productById: byId });
  };

  it("a product both suggested and forecast counts once, an archived one not at all", () => {
    const counts = stockCounts(list, f());
    expect([...counts.suggestedIds]).toEqual(["both"]);
    expect(quickFilterById.get("sugestao")!.count(counts)).toBe(1);
    expect(quickFilterById.get("sugestao")!.subtitle(counts)).toBe("~6,2 un sugeridas");
  });

  it.each([
    { queued: [], expected: [["both", "repor", 7], ["zero", "zerado", 5], ["low", "baixo", 5], ["low2", "baixo", 5]] },
    { queued: ["both"], expected: [["zero", "zerado", 5], ["low", "baixo", 5], ["low2", "baixo", 5], ["exp", "vencendo", 5]] },
  ])("at most four, each product once (queued $queued)", ({ queued, expected }) => {
    expect(items(queued).map((i) => [i.product.id, i.type, i.qty])).toEqual(expected);
  });

  it("an expiring item reads its badge; the others their stock", () => {
    const only = stockPriorityItems({ ...f(), products: [exp], forecastSuggestions: [], purchaseSuggestions: [], productById: byId });
    expect(only.map((i) => [i.type, priorityItemLine(i).text])).toEqual([["vencendo", "Vence em 2d · crítico · atual 8 un"]]);
    expect(priorityItemLine(items()[1]).text).toBe("Estoque zerado · atual 0 un");
  });
});

describe("the result list", () => {
  const a = product({ id: "a", name: "A", brand: "Zeta", qty: 2, cost: 10, price: 20, expiryDate: null });
  const b = product({ id: "b", name: "B", brand: "alfa", qty: 5, cost: 1, price: 0, expiryDate: "2026-05-01", categoryId: "fardo_cerveja" });
  const c = product({ id: "c", name: "C", brand: "Beta", qty: 1, cost: 3, price: 4, expiryDate: "2026-04-01" });
  const list = [a, b, c];
  const inputs = {
    restockForecastByProduct: new Map([["b", forecast(2)], ["c", forecast(9)]]),
    turnoverByProduct: new Map([["c", { qty30d: 4, daysToSellOne: 7.5 }], ["a", { qty30d: 1, daysToSellOne: 30 }]]),
    lastMovementByProduct: whole(new Map([["a", movement({ date: "2026-03-01T00:00:00Z" })], ["b", movement({ date: "2026-01-01T00:00:00Z" })]])),
  };

  it.each<[OrderingId, string[]]>([
    ["default", ["b", "a", "c"]],
    ["capital", ["a", "b", "c"]],
    ["coverage", ["b", "c", "a"]],
    ["validity", ["c", "b", "a"]],
    ["turnover", ["c", "a", "b"]],
    ["lastMovement", ["c", "b", "a"]],
  ])("ordering %s", (ordering, expected) => {
    expect(ids(stockResults(list, choice(list, { ...inputs, ordering, sort: { field: "qty", direction: "desc" } })))).toEqual(expected);
  });

  it("the ordering by last movement waits for the older history: offered as waiting, it leaves the list as it is", () => {
    const held = { ...inputs, lastMovementByProduct: waiting };
    expect([...waitingOrderings(held)]).toEqual(["lastMovement"]);
    expect([...waitingOrderings(inputs)]).toEqual([]);
    expect(ids(stockResults(list, choice(list, { ...held, ordering: "lastMovement" })))).toEqual(["a", "b", "c"]);
  });

  it("column sorts: brand by the locale, margin with no price as 0, the active column flips", () => {
    const sorted = (field: "brand" | "margem" | "qty", direction: "asc" | "desc") => ids(stockResults(list, choice(list, { sort: { field, direction } })));
    expect(sorted("brand", "asc")).toEqual(["b", "c", "a"]);
    expect(sorted("margem", "asc")).toEqual(["b", "c", "a"]);
    expect(sorted("qty", "desc")).toEqual(["b", "a", "c"]);
    const once = nextColumnSort(noColumnSort, "cost");
    expect([once, nextColumnSort(once, "cost"), nextColumnSort(nextColumnSort(once, "cost"), "qty")]).toEqual([
      { field: "cost", direction: "asc" },
      { field: "cost", direction: "desc" },
      { field: "qty", direction: "asc" },
    ]);
  });

  it("stock type and quick filter narrow before the ordering", () => {
    expect(ids(stockResults(list, choice(list, { stockType: "fardos" })))).toEqual(["b"]);
    expect(ids(stockResults(list, choice(list, { stockType: "unidades", quickFilter: "baixo" })))).toEqual(["a", "c"]);
  });

  it.each([
    { n: 61, shown: 60, more: "Carregar mais (1 restantes)" },
    { n: 60, shown: 60, more: null },
    { n: 121, shown: 60, more: "Carregar mais (61 restantes)" },
  ])("$n results show $shown", ({ n, shown, more }) => {
    const many = Array.from({ length: n }, (_, i) => product({ id: `p${i}`, qty: 9 }));
    const page = resultPage(stockResults(many, choice(many)), 60);
    expect([page.shown.length, page.moreText]).toEqual([shown, more]);
  });
});

describe("card texts", () => {
  it.each([
    { fields: { price: 4, cost: 5, qty: 0, expiryDate: "2026-03-12" }, tag: "Preço abaixo do custo" },
    { fields: { price: 6, cost: 5, qty: 0, expiryDate: "2026-03-12" }, tag: "Validade: Vence em 2d · crítico" },
    { fields: { price: 6, cost: 5, qty: 9, expiryDate: "2026-04-02" }, tag: "Validade: programe promoção" },
    { fields: { price: 6, cost: 5, qty: 2 }, tag: "Reposição necessária" },
    { fields: { price: 6, cost: 5, qty: 20 }, days: 6.5, tag: "Pode zerar nesta semana" },
    { fields: { price: 6, cost: 5, qty: 20 }, days: 8, tag: null },
  ])("risk tag $tag", ({ fields, days, tag }) => {
    const p = product({ id: "p", ...fields });
    expect(riskTag(p, expiryBadge(p.expiryDate, now), days === undefined ? undefined : forecast(days))?.text ?? null).toBe(tag);
  });

  it("a fractional quantity in units alarms and asks for a count", () => {
    expect(physicalStock(product({ id: "p", qty: 7.5 }), undefined)).toEqual({ text: "7,5 un", alarm: true, note: "saldo fracionado: conferir inventário" });
    expect(physicalStock(product({ id: "p", qty: 7.5, unit: "kg" }), { qty30d: 3.4, daysToSellOne: 9 })).toEqual({ text: "7,5 kg", alarm: false, note: "3 un vendidos em 30 dias" });
  });

  it("the lots line names the earliest expiry, lots without one last", () => {
    const lot = (expiryDate: string | null, receivedAt: string) => ({ id: receivedAt, productId: "p", qtyReceived: 1, qtyRemaining: 1, cost: 1, expiryDate, supplier: null, note: null, receivedAt, createdAt: receivedAt });
    expect(lotsLine([lot(null, "2026-01-01"), lot("2026-06-01", "2026-02-01"), lot("2026-05-01", "2026-03-01")])).toBe("3 lotes ativos · próxima validade 01/05/2026");
    expect(lotsLine([lot(null, "2026-01-01")])).toBe("1 lote ativo · sem validade informada");
  });
});
