process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { abcByCustomer, abcByProduct } from "./abc";
import { monthlyComparison, goalsByMonth, periodComparison } from "./comparisons";
import { categoryById, productById } from "./lookups";
import { paymentTotals } from "./paymentTotals";
import { peakHourData } from "./peakHours";
import { movementsInPeriod, paymentsInPeriod, periodEnd, periodStart, saleIdsWithPayments, type PeriodChoice } from "./period";
import { categoryRevenue, mostProfitableProducts, productsWithSalesDrop, topProducts } from "./rankings";
import { change, newestFirst } from "./saleLines";
import { salesHistory } from "./salesHistory";
import { DayIndex } from "./dayIndex";
import { salesTrend, salesTrendOfDays } from "./salesTrend";
import { categoryDre, expenseDre, operatorReport, stats } from "./stats";
import { category, movement, product, salePayment } from "./testing/records";

const NOW = Date.parse("2026-03-18T15:00:00-03:00");
const DAY = 86_400_000;

function windowOf(choice: PeriodChoice) {
  return { start: periodStart(choice.period, choice.customFrom, NOW), end: periodEnd(choice.period, choice.customTo) };
}
const choice = (period: string, customFrom = "", customTo = ""): PeriodChoice => ({ period, customFrom, customTo });

const products = [
  product({ id: "heineken", categoryId: "cervejas", cost: 4, price: 8, qty: 10 }),
  product({ id: "absolut", categoryId: "vodka", cost: 60, price: 100, qty: 2 }),
  product({ id: "velho", categoryId: "cachaca", cost: 5, price: 9, qty: 3, archived: true }),
];
const byProduct = productById(products);

describe("sales and their keys", () => {
  const threeLines = ["heineken", "heineken", "absolut"].map((productId, i) =>
    movement({ productId, saleId: "s1", customerId: "c1", operatorName: "Ana", value: 10 + i, qty: 1, date: `2026-03-18T10:0${i}:00-03:00` }),
  );
  const alone = movement({ productId: "heineken", value: 8, qty: 2, date: "2026-03-18T11:00:00-03:00", paymentMethod: "pix" });
  const expense = movement({ type: "despesa", value: 30, categoria: "Aluguel", date: "2026-03-18T09:00:00-03:00" });
  const loss = movement({ type: "perda", productId: "heineken", value: 4, date: "2026-03-18T09:30:00-03:00" });
  const lines = [...threeLines, alone, expense, loss];

  it("counts a sale of three lines once and a line without a sale id as a sale of its own", () => {
    const s = stats(lines, products, byProduct);
    expect(s).toMatchObject({ receita: 41, vendasCount: 2, itensVendidos: 5, totalDespesas: 30, totalPerdas: 4 });
    expect(s.cmv).toBe(4 + 4 + 60 + 8);
    expect(s.lucroBruto).toBe(41 - 76);
    expect(s.lucroLiquido).toBe(41 - 76 - 30 - 4);
    expect(s.margem).toBe(((41 - 76 - 30 - 4) / 41) * 100);
    expect(s.ticketMedio).toBe(20.5);
    expect(operatorReport(lines, byProduct).map((r) => [r.name, r.sales, r.revenue, r.items])).toEqual([
      ["Ana", 1, 33, 3],
      ["Sem operador", 1, 8, 2],
    ]);
    expect(peakHourData(lines).hours[10].vendas).toBe(1);
    expect(peakHourData(lines).peak).toEqual({ hour: 10, label: "10h", vendas: 1 });
  });

  it("costs every past sale at today's cost and values the stock whatever the period, archived included", () => {
    const dearer = products.map((p) => (p.id === "heineken" ? { ...p, cost: 5 } : p));
    expect(stats(lines, dearer, productById(dearer)).cmv).toBe(5 + 5 + 60 + 10);
    const empty = stats([], products, byProduct);
    expect(empty).toMatchObject({ receita: 0, margem: 0, ticketMedio: 0, estoqueCusto: 40 + 120 + 15, estoqueVenda: 80 + 200 + 27 });
  });

  it("groups sales newest first and gives a sale stored without payment rows one payment of its total", () => {
    const paid = salePayment({ saleId: "s1", method: "credito", value: 33, date: "2026-03-18T10:02:00-03:00" });
    const bare = movement({ value: 5, date: "2026-03-18T08:00:00-03:00" });
    const history = salesHistory([...lines, bare], [paid]);
    expect(history.map((s) => [s.id, s.total, s.date])).toEqual([
      [alone.id, 8, alone.date],
      ["s1", 33, threeLines[2].date],
      [bare.id, 5, bare.date],
    ]);
    expect(history[1].items.map((l) => l.id)).toEqual([threeLines[2].id, threeLines[1].id, threeLines[0].id]);
    expect(history[1].payments).toEqual([paid]);
    expect(history[0].payments).toEqual([{ method: "pix", value: 8 }]);
    expect(history[2].payments).toEqual([]);

    const totals = paymentTotals([paid], [...lines, bare], saleIdsWithPayments([paid]));
    expect(Object.fromEntries(totals)).toEqual({ credito: 33, pix: 8, outro: 5 });
  });

  it("breaks the period down by category and expense", () => {
    const cats = categoryById([category("cervejas", "Cervejas", "#C9A15A")]);
    const unknown = movement({ productId: "sumiu", value: 7, date: "2026-03-18T12:00:00-03:00" });
    expect(categoryDre([...lines, unknown], byProduct, cats)).toEqual([
      { id: "cervejas", name: "Cervejas", revenue: 29, cmv: 16, profit: 13, margin: (13 / 29) * 100 },
      // The vodka's category is unknown; the vanished product has none.
      { id: "sem_categoria", name: "Sem categoria", revenue: 19, cmv: 60, profit: -41, margin: (-41 / 19) * 100 },
    ]);
    expect(categoryRevenue([...lines, unknown], byProduct, cats)).toEqual([
      { categoryId: "cervejas", value: 29, name: "Cervejas", color: "#C9A15A" },
      { categoryId: "vodka", value: 12, name: "Sem categoria", color: null },
    ]);
    const rent = movement({ type: "despesa", value: 50, categoria: "Aluguel", date: "2026-03-18T09:00:00-03:00" });
    const blank = movement({ type: "despesa", value: 45, categoria: "", date: "2026-03-18T09:00:00-03:00" });
    expect(expenseDre([...lines, rent, blank])).toEqual([
      { name: "Aluguel", value: 80 },
      { name: "Sem categoria", value: 45 },
    ]);
  });
});

describe("newest first", () => {
  const at = (id: string, date: string) => movement({ id, date });
  it.each<[string, ReturnType<typeof movement>[], string[]]>([
    ["already in order, equal dates and the undated last", [at("a", "2026-03-18T10:00:00Z"), at("b", "2026-03-18T10:00:00Z"), at("c", "2026-03-17T10:00:00Z"), at("d", "")], ["a", "b", "c", "d"]],
    ["out of order, equal dates in list order", [at("c", "2026-03-17T10:00:00Z"), at("a", "2026-03-18T10:00:00Z"), at("b", "2026-03-18T10:00:00Z")], ["a", "b", "c"]],
    ["an undated record before dated ones", [at("d", ""), at("a", "2026-03-18T10:00:00Z"), at("e", "x")], ["a", "d", "e"]],
  ])("%s", (_, list, ids) => {
    const sorted = newestFirst(list);
    expect(sorted.map((m) => m.id)).toEqual(ids);
    expect(sorted).not.toBe(list);
  });
});

describe("period windows", () => {
  it.each([
    ["hoje", "", "", NOW - DAY, Infinity],
    ["7d", "", "", NOW - 7 * DAY, Infinity],
    ["30d", "", "", NOW - 30 * DAY, Infinity],
    ["tudo", "2026-03-01", "2026-03-02", 0, Infinity],
    ["custom", "2026-03-10", "2026-03-12", Date.parse("2026-03-10T00:00:00-03:00"), Date.parse("2026-03-12T23:59:59.999-03:00")],
    ["custom", "", "2026-03-12", 0, Date.parse("2026-03-12T23:59:59.999-03:00")],
    ["custom", "2026-03-10", "", Date.parse("2026-03-10T00:00:00-03:00"), Infinity],
  ])("%s from %j to %j", (period, from, to, start, end) => {
    expect(windowOf(choice(period, from, to))).toEqual({ start, end });
  });

  it("takes both ends of a custom window, by local days", () => {
    const dates = [
      "2026-03-09T23:59:59.999-03:00",
      "2026-03-10T00:00:00.000-03:00",
      "2026-03-12T23:59:59.999-03:00",
      "2026-03-13T00:00:00.000-03:00",
    ];
    const list = dates.map((date) => movement({ date, value: 1 }));
    expect(movementsInPeriod(list, windowOf(choice("custom", "2026-03-10", "2026-03-12"))).map((m) => m.date)).toEqual(dates.slice(1, 3));
    const payments = dates.map((date) => salePayment({ saleId: "x", method: "pix", value: 1, date }));
    expect(paymentsInPeriod(payments, windowOf(choice("custom", "2026-03-10", "2026-03-12")))).toHaveLength(2);
  });

  it('"hoje" is the last 24 hours, not the calendar day', () => {
    const list = [movement({ date: "2026-03-17T16:00:00-03:00" }), movement({ date: "2026-03-17T14:59:59-03:00" })];
    expect(movementsInPeriod(list, windowOf(choice("hoje")))).toEqual([list[0]]);
  });
});

describe("comparisons", () => {
  it.each([
    [150, 100, 50],
    [50, 100, -50],
    [10, 0, 100],
    [0, 0, 0],
    [100, -50, 100],
    [-5, 0, 0],
  ])("change(%d, %d) = %d", (current, previous, pct) => {
    expect(change(current, previous)).toBe(pct);
  });

  const comparisonOf = (c: PeriodChoice, movements: ReturnType<typeof movement>[], cancelled: { id: string; date: string }[] = []) => {
    const w = windowOf(c);
    const cancelledSales = cancelled.map((x) => ({ ...x, total: 1, itemCount: 1, operatorName: null, reason: null }));
    return periodComparison(
      c,
      w,
      movements,
      movementsInPeriod(movements, w),
      cancelledSales,
      cancelledSales.filter((x) => Date.parse(x.date) >= w.start && Date.parse(x.date) <= w.end),
      byProduct,
      NOW,
    );
  };

  it("is null for everything and for a custom period missing a date", () => {
    for (const c of [choice("tudo"), choice("custom", "2026-03-01"), choice("custom", "", "2026-03-10"), choice("custom")]) {
      expect(comparisonOf(c, [])).toBeNull();
    }
    expect(comparisonOf(choice("custom", "2026-03-10", "2026-03-12"), [])?.label).toBe("vs. período anterior equivalente");
  });

  it("compares with the window of the same length just before", () => {
    // 7 days back from NOW; the previous window is the 7 days before that.
    const current = [
      movement({ productId: "absolut", value: 100, date: "2026-03-17T10:00:00-03:00" }),
      movement({ type: "despesa", value: 10, date: "2026-03-17T10:00:00-03:00" }),
    ];
    const previous = [
      movement({ productId: "absolut", value: 10, saleId: "a", date: "2026-03-05T10:00:00-03:00" }),
      movement({ productId: "absolut", value: 10, saleId: "a", date: "2026-03-05T10:00:00-03:00" }),
      // Outside both windows.
      movement({ productId: "absolut", value: 999, date: "2026-03-04T14:00:00-03:00" }),
    ];
    const result = comparisonOf(choice("7d"), [...current, ...previous], [
      { id: "c1", date: "2026-03-17T10:00:00-03:00" },
      { id: "c2", date: "2026-03-16T10:00:00-03:00" },
      { id: "c3", date: "2026-03-06T10:00:00-03:00" },
    ]);
    // Profits: now 100 − 60 − 10 = 30; before 20 − 120 = −100, not above 0.
    expect(result).toEqual({
      label: "vs. 7 dias anteriores",
      receitaPct: 400,
      despesasPct: 100,
      lucroPct: 100,
      vendasPct: 0,
      itensPct: -50,
      ticketPct: 400,
      canceladasPct: 100,
    });
    expect(comparisonOf(choice("hoje"), [])).toMatchObject({ label: "vs. 24h anteriores", receitaPct: 0 });
    expect(comparisonOf(choice("30d"), [])?.label).toBe("vs. 30 dias anteriores");
  });

  it("compares this calendar month with the last, over every sale, with the month's goal", () => {
    const list = [
      movement({ productId: "heineken", value: 30, qty: 2, date: "2026-03-01T00:30:00-03:00" }),
      movement({ productId: "heineken", value: 20, qty: 1, date: "2026-02-28T23:30:00-03:00" }),
      movement({ productId: "heineken", value: 500, date: "2026-01-15T12:00:00-03:00" }),
    ];
    const goals = goalsByMonth([
      { id: "g1", yearMonth: "2026-03", target: 1000 },
      { id: "g2", yearMonth: "2026-02", target: 10 },
    ]);
    expect(monthlyComparison(list, byProduct, goals, NOW)).toEqual({
      thisMonth: "2026-03",
      prevMonth: "2026-02",
      cur: { receita: 30, lucro: 22, vendas: 1 },
      ant: { receita: 20, lucro: 16, vendas: 1 },
      receitaPct: 50,
      lucroPct: 37.5,
      vendasPct: 0,
      goal: 1000,
    });
    const january = monthlyComparison(list, byProduct, goals, Date.parse("2026-01-20T12:00:00-03:00"));
    expect([january.thisMonth, january.prevMonth, january.cur.receita, january.goal]).toEqual(["2026-01", "2025-12", 500, 0]);
  });
});

describe("sales trend", () => {
  const trendOf = (c: PeriodChoice, movements: ReturnType<typeof movement>[] = []) => {
    const w = windowOf(c);
    return salesTrend(c, w, movementsInPeriod(movements, w), NOW);
  };

  it('shows yesterday and today for "hoje", rounding each day to cents', () => {
    const list = [
      movement({ value: 0.1, date: "2026-03-17T23:00:00-03:00" }),
      movement({ value: 0.2, date: "2026-03-17T23:30:00-03:00" }),
      movement({ value: 5, date: "2026-03-18T00:10:00-03:00" }),
      movement({ type: "despesa", value: 70, date: "2026-03-18T00:10:00-03:00" }),
    ];
    expect(trendOf(choice("hoje"), list)).toEqual({
      data: [
        { key: Date.parse("2026-03-17T00:00:00-03:00"), label: "17/03", value: 0.3 },
        { key: Date.parse("2026-03-18T00:00:00-03:00"), label: "18/03", value: 5 },
      ],
      title: "Faturamento por dia · hoje",
      emptyMessage: "Sem vendas no hoje",
    });
  });

  it("charts 62 days by day and 63 by month", () => {
    const days62 = trendOf(choice("custom", "2026-01-01", "2026-03-03"));
    expect(days62.data).toHaveLength(62);
    expect(days62.data[61].label).toBe("03/03");
    expect(days62.title).toBe("Faturamento por dia · período selecionado");
    const days63 = trendOf(choice("custom", "2026-01-01", "2026-03-04"), [
      movement({ value: 12.5, date: "2026-02-28T23:59:00-03:00" }),
      movement({ value: 7.5, date: "2026-03-01T00:01:00-03:00" }),
    ]);
    expect(days63.title).toBe("Faturamento por mês · período selecionado");
    expect(days63.data).toEqual([
      { key: "2026-0", label: "jan de 26", value: 0 },
      { key: "2026-1", label: "fev de 26", value: 12.5 },
      { key: "2026-2", label: "mar de 26", value: 7.5 },
    ]);
  });

  it("starts everything at the earliest sale, and a custom period with only a to-date at that day alone", () => {
    const list = [movement({ value: 3, date: "2025-11-20T10:00:00-03:00" }), movement({ value: 4, date: "2026-03-12T10:00:00-03:00" })];
    const all = trendOf(choice("tudo"), list);
    expect(all.data.map((b) => b.key)).toEqual(["2025-10", "2025-11", "2026-0", "2026-1", "2026-2"]);
    expect(all.title).toBe("Faturamento por mês · todo o histórico");
    expect(trendOf(choice("tudo")).data).toHaveLength(1);
    const toOnly = trendOf(choice("custom", "", "2026-03-12"), list);
    expect(toOnly.data).toEqual([{ key: Date.parse("2026-03-12T00:00:00-03:00"), label: "12/03", value: 4 }]);
  });

  // Three lines a day over 100 days, newest first: a day of whole cents goes in at once, others line by line.
  it.each<[string, (i: number) => number]>([
    ["whole cents", (i) => [7.9, 0.1, 0.2][i % 3]],
    ["a value off the cent on some days", (i) => (i % 7 === 0 ? 3 * 1.2 : [7.9, 0.1, 0.2][i % 3])],
    ["halves of a cent", (i) => [1.005, 2.675, 0.015, 8.575][i % 4]],
  ])("from the days as from the lines, with %s", (_, valueAt) => {
    const list = Array.from({ length: 300 }, (_, i) => movement({ value: valueAt(i), date: new Date(NOW - Math.floor(i / 3) * DAY - (i % 3) * 3_600_000).toISOString() }));
    const days = new DayIndex(list);
    for (const c of [choice("tudo"), choice("30d"), choice("custom", "2026-01-10", "2026-02-20")]) {
      const w = windowOf(c);
      expect(salesTrendOfDays(c, w, days.windowDays(w)!, NOW)).toEqual(salesTrend(c, w, movementsInPeriod(list, w), NOW));
    }
  });
});

describe("rankings", () => {
  it("classes by running share: alone above 95 % is C, between 80 and 95 % B", () => {
    const sale = (productId: string, value: number) => movement({ productId, value, date: "2026-03-18T10:00:00-03:00" });
    expect(Object.fromEntries(abcByProduct([sale("a", 96), sale("b", 4)]))).toEqual({ a: "C", b: "C" });
    expect(Object.fromEntries(abcByProduct([sale("b", 10), sale("a", 85), sale("c", 5)]))).toEqual({ a: "B", b: "B", c: "C" });
    expect(Object.fromEntries(abcByProduct([sale("a", 40), sale("b", 40), sale("c", 15), sale("d", 5)]))).toEqual({
      a: "A",
      b: "A",
      c: "B",
      d: "C",
    });
    expect(Object.fromEntries(abcByProduct([sale("z", 0)]))).toEqual({ z: "A" });
    const withCustomers = [
      movement({ customerId: "c1", value: 80, date: "2025-01-01T10:00:00-03:00" }),
      movement({ customerId: "c2", value: 20, date: "2025-01-01T10:00:00-03:00" }),
      movement({ value: 1000, date: "2025-01-01T10:00:00-03:00" }),
    ];
    expect(Object.fromEntries(abcByCustomer(withCustomers))).toEqual({ c1: "A", c2: "C" });
  });

  it("ranks the top five by quantity and by profit among known products", () => {
    const list = ["a", "b", "c", "d", "e", "f"].map((id, i) => movement({ productId: id, qty: i + 1, value: 10, date: "2026-03-18T10:00:00-03:00" }));
    expect(topProducts(list).map((r) => r.productId)).toEqual(["f", "e", "d", "c", "b"]);
    const known = [...list, movement({ productId: "heineken", qty: 1, value: 20, date: "2026-03-18T10:00:00-03:00" })];
    expect(mostProfitableProducts(known, byProduct)).toEqual([{ productId: "heineken", revenue: 20, cost: 4, qty: 1, profit: 16 }]);
  });

  it("finds the products selling less than in the window before, only for periods that have one", () => {
    const list = [
      movement({ productId: "a", qty: 5, date: "2026-03-08T10:00:00-03:00" }),
      movement({ productId: "a", qty: 1, date: "2026-03-15T10:00:00-03:00" }),
      movement({ productId: "b", qty: 2, date: "2026-03-08T10:00:00-03:00" }),
      movement({ productId: "c", qty: 1, date: "2026-03-08T10:00:00-03:00" }),
      movement({ productId: "c", qty: 3, date: "2026-03-15T10:00:00-03:00" }),
    ];
    const drop = (c: PeriodChoice) => productsWithSalesDrop(c, windowOf(c), list, NOW);
    expect(drop(choice("7d"))).toEqual([
      { productId: "a", previousQty: 5, currentQty: 1, drop: 4 },
      { productId: "b", previousQty: 2, currentQty: 0, drop: 2 },
    ]);
    expect(drop(choice("tudo"))).toEqual([]);
    expect(drop(choice("custom", "2026-03-11"))).toEqual([]);
  });

  it("takes the earliest of the busiest hours, by local time, and no peak without sales", () => {
    const list = [
      movement({ date: "2026-03-18T21:10:00-03:00" }),
      movement({ date: "2026-03-18T09:10:00-03:00" }),
      movement({ date: "2026-03-17T21:50:00-03:00" }),
      movement({ date: "2026-03-17T09:50:00-03:00" }),
    ];
    expect(peakHourData(list).peak?.hour).toBe(9);
    expect(peakHourData(list).hours[21].vendas).toBe(2);
    expect(peakHourData([]).peak).toBeNull();
  });
});
