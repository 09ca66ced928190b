// The history's pure figures, run under more than one time zone.
import { describe, expect, it } from "vitest";
import type { CancelledSale, Category, Product } from "../../../../domain/records";
import { historyPeriodLabel, initialCustomDates } from "../historyWindow";
import { historyWindow, splitByWindow } from "../../../../domain/derived/salesWindow";
import { change as percentChange } from "../../../../domain/derived/saleLines";
import { product, sale } from "../../../../domain/derived/testing/saleRows";
import { periodFigures } from "../../../../domain/derived/periodFigures";
import { revenueBuckets } from "../../../../domain/derived/revenueBuckets";
import { axisTick } from "../../../../domain/money";
import { cancellationFigures, categoryRows, discountFigures, idleProducts, operatorRanking, paymentRows, peakTable, productPairs } from "../../../../domain/derived/salesInsights";
import { activeFilterCount, defaultSalesFilters, filterChoices, filterSales, salesFiltersLabel, searchIndex, sortSales, type SalesFilters } from "../salesFilters";
import { productSalesStats } from "../../../../domain/derived/productSalesStats";

const HOUR = 3_600_000;
const DAY = 24 * HOUR;

const productById = new Map<string, Product>([
  ["p1", product({ id: "p1", brand: "Skol", name: "Lata", cost: 2, qty: 0 })],
  ["p2", product({ id: "p2", brand: "Heineken", name: "Long Neck", cost: 4, qty: 10, categoryId: "imp" })],
  ["p3", product({ id: "p3", brand: "", name: "Gelo", cost: 1, qty: 5, unit: "kg", archived: true, categoryId: "" })],
]);
const customerById = new Map([["c1", { name: "Maria Souza" }]]);
const lookups = { productById, customerById };

export function historySuite(zone: string) {
  describe(`the history's window (${zone})`, () => {
    // 08:00 local on 10 March 2026.
    const now = new Date(2026, 2, 10, 8, 0).getTime();

    it("'Hoje' is the last 24 hours, with the 24 before as its previous window", () => {
      const w = historyWindow("hoje", "", "", now);
      expect(w).toEqual({ start: now - DAY, end: now, previous: { start: now - 2 * DAY, end: now - DAY } });
      const yesterday9 = sale("a", new Date(2026, 2, 9, 9), [{}]);
      const yesterday7 = sale("b", new Date(2026, 2, 9, 7), [{}]);
      const atStart = sale("c", new Date(now - DAY), [{}]);
      const { current, previous } = splitByWindow([yesterday9, yesterday7, atStart], w);
      expect(current.map((s) => s.id)).toEqual(["a", "c"]);
      expect(previous.map((s) => s.id)).toEqual(["b"]);
    });

    it.each([
      ["7d", 7],
      ["30d", 30],
    ])("%s runs %i days back from now", (period, days) => {
      expect(historyWindow(period, "", "", now)).toEqual({ start: now - days * DAY, end: now, previous: { start: now - 2 * days * DAY, end: now - days * DAY } });
    });

    it.each([
      ["custom", "2026-03-01", "", new Date(2026, 2, 1).getTime(), now],
      ["custom", "", "2026-03-05", 0, new Date(2026, 2, 5, 23, 59, 59, 999).getTime()],
      ["custom", "2026-03-01", "2026-03-05", new Date(2026, 2, 1).getTime(), new Date(2026, 2, 5, 23, 59, 59, 999).getTime()],
      ["tudo", "2026-03-01", "2026-03-05", 0, Infinity],
    ])("%s from %j to %j", (period, from, to, start, end) => {
      expect(historyWindow(period, from, to, now)).toEqual({ start, end, previous: null });
    });

    it("starts its custom dates 29 days back and labels each period", () => {
      expect(initialCustomDates(now)).toEqual({ from: "2026-02-09", to: "2026-03-10" });
      expect(historyPeriodLabel("custom", "2026-03-01", "2026-03-05")).toBe("01/03/2026 a 05/03/2026");
      expect(historyPeriodLabel("custom", "2026-03-01", "")).toBe("Período personalizado");
      expect(historyPeriodLabel("7d", "", "")).toBe("7 dias");
      expect(historyPeriodLabel("hoje", "", "")).toBe("Hoje");
    });
  });

  describe(`the period's figures (${zone})`, () => {
    it.each([
      [50, 0, 100],
      [0, 0, 0],
      [150, 100, 50],
      [50, 100, -50],
    ])("revenue %d against %d changes %d %%", (current, previous, change) => expect(percentChange(current, previous)).toBe(change));

    it("counts a pack line's units, today's cost, and the drop against the window before", () => {
      const current = [
        sale("s1", "2026-03-10T15:00:00Z", [{ productId: "p1", qty: 24, value: 90, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12 }]),
        sale("s2", "2026-03-10T16:00:00Z", [{ productId: "p2", qty: 1, value: 10 }, { productId: "gone", qty: 1, value: 3 }]),
      ];
      const previous = [sale("s0", "2026-03-01T15:00:00Z", [{ productId: "p2", qty: 4, value: 40 }, { productId: "p1", qty: 2, value: 10 }])];
      const { stats, metrics, rankings } = periodFigures(current, previous, productById);
      expect(stats.find((s) => s.productId === "p1")).toMatchObject({ name: "Skol Lata", qty: 24, revenue: 90, cogs: 48, profit: 42 });
      expect(stats.find((s) => s.productId === "gone")).toMatchObject({ name: "Produto removido", unit: "un", cogs: 0, profit: 3, margin: 100 });
      expect(metrics).toMatchObject({ count: 2, revenue: 103, previousRevenue: 50, cogs: 52, profit: 51, ticket: 51.5, previousTicket: 50, ticketChange: 3 });
      expect(metrics.margin).toBeCloseTo(49.51, 2);
      expect(metrics.revenueChange).toBeCloseTo(106, 6);
      // p2 and the removed product sold 1 each: the higher revenue first.
      expect(rankings.bestSellers.map((r) => r.productId)).toEqual(["p1", "p2", "gone"]);
      expect(rankings.profitable.map((r) => [r.productId, r.profit])).toEqual([["p1", 42], ["p2", 6], ["gone", 3]]);
      expect(rankings.drops).toEqual([{ productId: "p2", name: "Heineken Long Neck", unit: "un", currentQty: 1, previousQty: 4, drop: 3, dropPct: 75 }]);
    });

    it.each([
      ["dia", ["2026-03-08", "2026-03-09", "2026-03-15"], ["08/03", "09/03", "15/03"], [1, 1, 1]],
      // Sunday the 8th belongs to Monday the 2nd; Sunday the 15th to Monday the 9th.
      ["semana", ["2026-03-02", "2026-03-09"], ["Sem. 02/03", "Sem. 09/03"], [1, 2]],
      ["mes", ["2026-03"], [new Intl.DateTimeFormat("pt-BR", { month: "short", year: "2-digit" }).format(new Date(2026, 2, 1))], [3]],
    ])("buckets by %s", (grouping, keys, labels, counts) => {
      const sales = [
        sale("a", new Date(2026, 2, 15, 23, 30), [{ value: 30 }]),
        sale("b", new Date(2026, 2, 8, 0, 10), [{ value: 10 }]),
        sale("c", new Date(2026, 2, 9, 12), [{ value: 20 }]),
      ];
      const buckets = revenueBuckets(sales, grouping);
      expect(buckets.map((b) => b.key)).toEqual(keys);
      expect(buckets.map((b) => b.label)).toEqual(labels);
      expect(buckets.map((b) => b.count)).toEqual(counts);
      expect(buckets.reduce((s, b) => s + b.revenue, 0)).toBe(60);
    });

    it.each([
      [999, "999"],
      [1000, "1k"],
      [12_600, "13k"],
      [0.5, "0,5"],
      [1.5, "1,5"],
      [1_234_000, "1.234k"],
    ])("axis value %d reads %s", (value, text) => expect(axisTick(value)).toBe(text));
  });

  describe(`the insight cards (${zone})`, () => {
    it("peak table: Sunday first, four-hour columns, the first cell on a tie", () => {
      const sales = [
        sale("a", new Date(2026, 2, 10, 13), [{}]), // Tuesday 12-16h
        sale("b", new Date(2026, 2, 10, 15, 59), [{}]),
        sale("c", new Date(2026, 2, 8, 21), [{}]), // Sunday 20-24h
        sale("d", new Date(2026, 2, 8, 23, 59), [{}]),
        sale("e", new Date(2026, 2, 14, 4), [{}]), // Saturday 4-8h
      ];
      const t = peakTable(sales);
      expect(t.cells[2][3]).toBe(2);
      expect(t.cells[0][5]).toBe(2);
      expect(t.cells[6][1]).toBe(1);
      expect(t.peak).toEqual({ day: 0, bucket: 5, count: 2 });
      expect(peakTable([]).peak).toBeNull();
    });

    it("pairs: each pair of distinct products once per sale; a product twice makes none", () => {
      const sales = [
        sale("a", "2026-03-10T15:00:00Z", [{ productId: "p1" }, { productId: "p1" }]),
        sale("b", "2026-03-10T15:00:00Z", [{ productId: "p2" }, { productId: "p1" }, { productId: "p2" }]),
        sale("c", "2026-03-10T15:00:00Z", [{ productId: "p1" }, { productId: "p2" }, { productId: "gone" }]),
      ];
      expect(productPairs(sales, productById)).toEqual([
        { first: "Skol Lata", second: "Heineken Long Neck", count: 2 },
        { first: "Produto removido", second: "Skol Lata", count: 1 },
        { first: "Produto removido", second: "Heineken Long Neck", count: 1 },
      ]);
      expect(productPairs(sales.slice(0, 1), productById)).toEqual([]);
    });

    it("payments: every known method in order, then the others; discounts; operators", () => {
      const sales = [
        sale("a", "2026-03-10T15:00:00Z", [{ value: 30, discountAmount: 5, operatorName: "Ana" }], [{ method: "pix", value: 20 }, { method: "cheque", value: 10 }]),
        sale("b", "2026-03-10T16:00:00Z", [{ value: 10 }, { value: 10, discountAmount: 1 }], [{ method: "pix", value: 20 }]),
        sale("c", "2026-03-10T17:00:00Z", [{ value: 40, operatorName: "Ana" }], []),
      ];
      const { rows, total } = paymentRows(sales);
      expect(total).toBe(50);
      expect(rows.map((r) => r.label)).toEqual(["Dinheiro", "Crédito", "Débito", "Voucher", "Cartão (legado)", "PIX", "Fiado", "Outro"]);
      expect(rows[5]).toMatchObject({ amount: 40, count: 2, share: 80, ticket: 20 });
      expect(rows[7]).toMatchObject({ method: "cheque", amount: 10, share: 20 });
      expect(discountFigures(sales)).toEqual({ total: 6, count: 2, average: 3 });
      expect(operatorRanking(sales)).toEqual([
        { name: "Ana", amount: 70, count: 2, ticket: 35 },
        { name: "Sem operador", amount: 20, count: 1, ticket: 20 },
      ]);
    });

    it("idle stock counts archived products; categories fall back to 'Sem categoria'", () => {
      const stats = productSalesStats([sale("a", "2026-03-10T15:00:00Z", [{ productId: "p2", value: 100 }, { productId: "p3", value: 1 }, { productId: "gone", value: 2 }])], productById);
      expect(idleProducts(stats, productById)).toEqual([]);
      const noneSold = idleProducts([], productById);
      expect(noneSold.map((r) => [r.name, r.stockValue])).toEqual([["Heineken Long Neck", 40], ["Gelo", 5]]);
      const categories = new Map<string, Category>([["imp", { id: "imp", name: "Importadas", icon: "", color: "#123456" }]]);
      const rows = categoryRows(stats, productById, categories);
      expect(rows.map((r) => [r.name, r.revenue, r.width])).toEqual([["Importadas", 100, 100], ["Sem categoria", 3, 5]]);
    });

    it("cancellations by the date of their cancellation, reasons grouped", () => {
      const c = (date: string, total: number, reason: string | null) => ({ id: date, date, total, itemCount: 1, operatorName: null, reason }) as CancelledSale;
      const list = [c("2026-03-09T12:00:00Z", 10, " Outro motivo "), c("2026-03-09T13:00:00Z", 5, ""), c("2026-03-09T14:00:00Z", 7, null), c("2026-02-01T12:00:00Z", 99, "x")];
      const f = cancellationFigures(list, Date.parse("2026-03-01T00:00:00Z"), Date.parse("2026-03-10T00:00:00Z"));
      expect(f).toEqual({ count: 3, value: 22, reasons: [{ reason: "Motivo não informado", count: 2, value: 12 }, { reason: "Outro motivo", count: 1, value: 10 }] });
    });
  });

  describe(`the list's filter (${zone})`, () => {
    const history = [
      sale("venda-aaa111", "2026-03-10T15:00:00Z", [{ productId: "p1", value: 12.5, customerId: "c1", operatorName: "Ana" }], [{ method: "pix", value: 12.5 }]),
      sale("venda-bbb222", "2026-03-09T15:00:00Z", [{ productId: "p2", value: 1234.56 }], [{ method: "credito", value: 1234.56 }]),
      sale("venda-ccc333", "2026-03-11T15:00:00Z", [{ productId: "p3", value: 40, customerId: "gone", operatorName: "Bia" }, { productId: "p1", value: 5 }], [{ method: "dinheiro", value: 45 }]),
    ];
    const ids = (over: Partial<SalesFilters>) => filterSales(history, { ...defaultSalesFilters, ...over }, searchIndex(lookups)).map((s) => s.id.slice(-3));

    it.each([
      [{}, ["111", "222", "333"]],
      [{ productId: "p1" }, ["111", "333"]],
      [{ customerId: "c1" }, ["111"]],
      [{ operatorName: "Sem operador" }, ["222"]],
      [{ operatorName: "Bia" }, ["333"]],
      [{ paymentMethod: "credito" }, ["222"]],
      [{ minValue: "12,50" }, ["111", "222", "333"]],
      [{ minValue: "12.6" }, ["222", "333"]],
      [{ maxValue: "1.234,55" }, ["111", "333"]],
      [{ minValue: "1.234,56", maxValue: "1.234,56" }, ["222"]],
      [{ minValue: "abc" }, ["111", "222", "333"]],
      [{ query: "  MARIA " }, ["111"]],
      [{ query: "heineken" }, ["222"]],
      [{ query: "ccc3" }, ["333"]],
      [{ query: "sem operador" }, ["222"]],
      [{ query: "removido" }, []],
    ])("%j keeps %j", (over, expected) => expect(ids(over)).toEqual(expected));

    it.each([
      ["recent", ["333", "111", "222"]],
      ["oldest", ["222", "111", "333"]],
      ["highest", ["222", "333", "111"]],
      ["lowest", ["111", "333", "222"]],
    ])("sorts %s", (sort, expected) => expect(sortSales(history, sort).map((s) => s.id.slice(-3))).toEqual(expected));

    it("keeps a list already newest first as it is, equal dates in their order", () => {
      const list = [sale("x", "2026-03-11T15:00:00Z", [{}]), sale("y", "2026-03-11T15:00:00Z", [{}]), sale("z", "2026-03-09T15:00:00Z", [{}])];
      const sorted = sortSales(list, "recent");
      expect(sorted.map((s) => s.id)).toEqual(["x", "y", "z"]);
      expect(sorted).not.toBe(list);
      expect(sortSales(list, "oldest").map((s) => s.id)).toEqual(["z", "x", "y"]);
    });

    it.each([
      [{}, "", 0],
      [{ sort: "oldest" }, "", 0],
      [{ query: " lata ", productId: "p2" }, "Busca: lata · Produto: Heineken Long Neck", 2],
      [{ customerId: "c1", operatorName: "Ana", paymentMethod: "pix" }, "Cliente: Maria Souza · Vendedor: Ana · Pagamento: PIX", 3],
      [{ customerId: "gone", paymentMethod: "cheque", productId: "zz" }, "Produto: Produto removido · Cliente: Selecionado · Pagamento: Outro", 3],
      [{ minValue: "10" }, "Valor: 10 a sem limite", 1],
      [{ maxValue: "1.234,56" }, "Valor: 0 a 1.234,56", 1],
      [{ minValue: "abc", maxValue: "50" }, "Valor: 0 a 50", 2],
      [{ minValue: "abc" }, "", 1],
    ])("label of %j", (over, label, count) => {
      const filters = { ...defaultSalesFilters, ...over };
      expect(salesFiltersLabel(filters, lookups)).toBe(label);
      expect(activeFilterCount(filters)).toBe(count);
    });

    it("offers choices from the whole history", () => {
      expect(filterChoices(history, lookups)).toEqual({
        products: [{ id: "p3", label: "Gelo" }, { id: "p2", label: "Heineken Long Neck" }, { id: "p1", label: "Skol Lata" }],
        customers: [{ id: "c1", name: "Maria Souza" }],
        operators: ["Ana", "Bia"],
      });
    });
  });
}
