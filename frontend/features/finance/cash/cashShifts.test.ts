// The cash screen's figures beyond the dialogs: expected cash, risk signals,
// the history of closed shifts, the month's movements and commissions, the
// payment tab, the shift goal and the printed conference.
process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CancelledSale, CashMovement, CashSession, Product, SalePayment } from "../../../domain/records";
import { buildCashIndex, cashExpectedForSession } from "../../../domain/derived/cashRegister";
import type { Sale } from "../../../domain/derived/salesHistory";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { paymentDistribution, salesBetween, salesByTime, windowSales } from "../../../domain/derived/cashShifts";
import { waiting, whole, type Figure } from "../../../domain/figure";
import {
  closedShifts,
  filterClosedShifts,
  historyOperators,
  historyOverview,
  monthCashMovements,
  monthlyCommissions,
  monthWindow,
  operatorCashDifferences,
  type ClosedShift,
} from "./cashHistory";
import { cashRiskSignals } from "./cashRiskSignals";
import { cashCompactKey, cashShiftGoalKey, loadCashCompact, loadShiftGoal, shiftGoalProgress, shiftGoalText } from "./cashScreenSettings";
import { conferenceFigures } from "./cashConference";
import { conferencePrintHtml, printConference } from "./conferencePrint";
import { salesByCategory, shiftFigures, shiftNumber } from "./shiftFigures";

const NOW = new Date(2025, 2, 10, 20, 0); // 10 March 2025, 20:00 local
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => void vi.useRealTimers());

const at = (day: number, hour: number, minute = 0) => new Date(2025, 2, day, hour, minute).toISOString();
const session = (id: string, over: Partial<CashSession> = {}): CashSession => ({
  id, openedAt: at(10, 8), openingAmount: 100, closedAt: null, countedAmount: null, operator: null, notes: null, ...over,
});
const sale = (id: string, date: string, payments: [string, number][], over: Partial<Sale> = {}): Sale => ({
  id, date, items: [], total: payments.reduce((s, [, v]) => s + v, 0), payments: payments.map(([method, value]) => ({ method, value })), ...over,
});
const movement = (id: string, sessionId: string, type: string, value: number, date: string): CashMovement => ({
  id, sessionId, type, value, description: null, date,
});
const payment = (id: string, method: string, value: number, date: string): SalePayment =>
  ({ id, saleId: id, method, value, date }) as SalePayment;

describe("expected cash of the open shift", () => {
  it("100 opening, 30 cash + 30 PIX, sangria 20, suprimento 10 → 120, digital 30", () => {
    const open = session("s");
    const sales = [sale("v", at(10, 9), [["dinheiro", 30], ["pix", 30]])];
    const index = buildCashIndex(
      [payment("v", "dinheiro", 30, at(10, 9)), payment("v", "pix", 30, at(10, 9))],
      [movement("m1", "s", "sangria", 20, at(10, 10)), movement("m2", "s", "suprimento", 10, at(10, 11))],
    );
    const expectation = cashExpectedForSession(index, open, Date.now());
    const figures = shiftFigures(open, sales, new Map());
    expect([expectation.expected, expectation.dinheiroSales, figures.digital, figures.total]).toEqual([120, 30, 30, 60]);
  });

  it("profit leaves out lines of products gone; categories keep the five largest", () => {
    const products = new Map<string, Product>(
      ["a", "b", "c", "d", "e", "f"].map((id, i) => [id, { id, cost: 1, price: 10 * (i + 1), categoryId: `cat-${id}` } as Product]),
    );
    const line = (productId: string, qty: number) => ({ productId, qty, value: qty * 10 * ("abcdef".indexOf(productId) + 1) }) as Sale["items"][number];
    const lines = [line("a", 1), line("b", 1), line("c", 1), line("d", 1), line("e", 1), line("f", 1), line("gone", 0)];
    const open = session("s");
    const sales = [sale("v", at(10, 9), [["dinheiro", 210]], { items: lines })];
    expect(shiftFigures(open, sales, products).profit).toBe(210 - 6);
    const shares = salesByCategory(sales, products);
    expect(shares.map((s) => [s.id, s.value])).toEqual([["cat-f", 60], ["cat-e", 50], ["cat-d", 40], ["cat-c", 30], ["cat-b", 20]]);
    expect(shares.reduce((sum, s) => sum + s.share, 0)).toBeCloseTo(100, 10);
  });

  describe("sales by category add what each line charged", () => {
    // Beer sells at 5,00 a can, 27,00 the six-pack; whisky at 120,00 a bottle, 12,00 a 50 ml dose of 1 l.
    const products = new Map<string, Product>([
      ["lata", { id: "lata", cost: 3, price: 5, categoryId: "cervejas" } as Product],
      ["whisky", { id: "whisky", cost: 80, price: 120, categoryId: "whisky" } as Product],
      ["semcat", { id: "semcat", cost: 1, price: 4, categoryId: null } as unknown as Product],
    ]);
    const line = (productId: string, qty: number, value: number) => ({ productId, qty, value }) as Sale["items"][number];
    it.each([
      ["a discounted line", [line("lata", 4, 18)], [["cervejas", 18]]],
      ["a pack line: six units charged at the pack price", [line("lata", 6, 27)], [["cervejas", 27]]],
      ["a dose: 0.05 of a bottle charged 12,00", [line("whisky", 0.05, 12)], [["whisky", 12]]],
      ["a product gone, and one without category, under outros", [line("gone", 2, 9.9), line("semcat", 1, 4)], [["outros", 13.9]]],
      [
        "cents add up without drift",
        [line("lata", 1, 0.1), line("lata", 1, 0.2), line("whisky", 0.05, 12), line("gone", 1, 3)],
        [["whisky", 12], ["outros", 3], ["cervejas", 0.3]],
      ],
    ])("%s", (_case, items, expected) => {
      const total = items.reduce((sum, i) => sum + Number(i.value), 0);
      const shares = salesByCategory([sale("v", at(10, 9), [["pix", total]], { items })], products);
      expect(shares.map((s) => [s.id, s.value])).toEqual(expected);
      // Five or fewer categories add up to what the shift charged.
      expect(shares.reduce((sum, s) => sum + s.value, 0)).toBeCloseTo(total, 10);
    });
  });

  it("the shift number is its place by opening, oldest first", () => {
    const sessions = [session("c", { openedAt: at(10, 8) }), session("b", { openedAt: at(9, 8) }), session("a", { openedAt: at(8, 8) })];
    expect(shiftNumber(sessions, sessions[0])).toBe(3);
    expect(shiftNumber(sessions, sessions[2])).toBe(1);
  });
});

describe("risk signals", () => {
  const expected = (s: CashSession) => whole({ dinheiroSales: 0, sangrias: 0, suprimentos: 0, sessionMovements: [], expected: s.id === "d1" ? 106 : 96 });
  const closedBy = (operator: string) => [
    session("d1", { operator, openedAt: at(8, 8), closedAt: at(8, 18), countedAmount: 100 }), // −6
    session("d2", { operator, openedAt: at(9, 8), closedAt: at(9, 18), countedAmount: 100 }), // +4
  ];
  const cancelled = (date: string): CancelledSale => ({ id: date, date, total: 5, itemCount: 1, operatorName: null, reason: "x" });
  it.each([
    ["nothing", session("s"), [], [], [], []],
    ["three sangrias", session("s"), [1, 2, 3], [], [], ["muitas sangrias"]],
    ["two sangrias", session("s"), [1, 2], [], [], []],
    ["two cancellations since the opening", session("s"), [], [at(10, 9), at(10, 10), at(10, 7)], [], ["cancelamentos acima do normal"]],
    ["one since the opening", session("s"), [], [at(10, 9), at(10, 7)], [], []],
    ["−6 and +4 for the same operator (mean |d| 5.00)", session("s", { operator: "Ana" }), [], [], closedBy("Ana"), ["diferenças recorrentes do operador"]],
    ["another operator's shifts", session("s", { operator: "Bia" }), [], [], closedBy("Ana"), []],
    ["no operator on the open shift", session("s"), [], [], closedBy(""), []],
    ["all three, in order", session("s", { operator: "Ana" }), [1, 2, 3], [at(10, 9), at(10, 10)], closedBy("Ana"),
      ["muitas sangrias", "cancelamentos acima do normal", "diferenças recorrentes do operador"]],
  ])("%s", (_name, open, sangrias, cancelledDates, closed, signals) => {
    expect(
      cashRiskSignals({
        session: open,
        sessionMovements: (sangrias as number[]).map((n) => movement(`m${n}`, "s", "sangria", 10, at(10, 9))),
        cancelledSales: (cancelledDates as string[]).map(cancelled),
        cashSessions: [open, ...(closed as CashSession[])],
        cashExpectedForSession: expected,
      }),
    ).toEqual({ signals, pending: false });
  });

  // d1 opened before the recent history: its expected cash waits for the older history.
  const d1Waits = (s: CashSession) => (s.id === "d1" ? waiting : expected(s));
  it.each([
    ["the operator's old shift waits: the mean is pending, the other signals show", "Ana", "Ana", [1, 2, 3], { signals: ["muitas sangrias"], pending: true }],
    ["another operator's old shift waiting is no concern of this one", "Bia", "Ana", [], { signals: [], pending: false }],
    ["no operator on the open shift: nothing to wait for", "", "Ana", [], { signals: [], pending: false }],
  ])("%s", (_name, operator, closedOperator, sangrias, result) => {
    const open = session("s", { operator });
    expect(
      cashRiskSignals({
        session: open,
        sessionMovements: sangrias.map((n) => movement(`m${n}`, "s", "sangria", 10, at(10, 9))),
        cancelledSales: [],
        cashSessions: [open, ...closedBy(closedOperator)],
        cashExpectedForSession: d1Waits,
      }),
    ).toEqual(result);
  });
});

describe("closed shifts", () => {
  // Newest first, as the root holds them.
  const sessions = [
    session("open", { openedAt: at(10, 19) }),
    session("today", { operator: "Ana", openedAt: at(10, 8), closedAt: at(10, 18), countedAmount: 150 }),
    session("week", { operator: "", openedAt: at(5, 8), closedAt: at(5, 18), countedAmount: 94 }),
    session("old", { operator: "Bia", openedAt: at(1, 8), closedAt: at(1, 18), countedAmount: 104 }),
    session("older", { operator: "Ana", openedAt: new Date(2025, 1, 1, 8).toISOString(), closedAt: new Date(2025, 1, 1, 18).toISOString(), countedAmount: 100.004 }),
  ];
  const expected: Record<string, number> = { today: 150, week: 100, old: 100, older: 100, open: 100 };
  const expectation = (s: CashSession) => whole({ dinheiroSales: 0, sangrias: 0, suprimentos: 0, sessionMovements: [], expected: expected[s.id] });
  const sales = [
    sale("after", at(10, 18, 1), [["dinheiro", 1000]]),
    sale("close-end", at(10, 18), [["dinheiro", 30]]),
    sale("mid", at(10, 12), [["pix", 20]]),
    sale("open-end", at(10, 8), [["dinheiro", 10]]),
    sale("between", at(7, 12), [["dinheiro", 999]]),
    sale("week-sale", at(5, 9), [["dinheiro", 5]]),
  ];
  const index = salesByTime(sales);
  const sumsOf = (byTime: typeof index) => (from: number, to: number) => whole(windowSales(byTime, from, to));
  const shifts = closedShifts(sessions, sumsOf(index), expectation);
  const totalsOf = (s: ClosedShift) => [s.session.id, ...(s.totals.whole ? [s.totals.value.salesCount, s.totals.value.salesTotal, s.totals.value.difference] : ["waiting"])];
  const ids = (figure: Figure<ClosedShift[]>) => (figure.whole ? figure.value.map((s) => s.session.id) : "waiting");

  it("each shift's sales by binary search: both ends included, the same as a plain filter", () => {
    expect(shifts.map(totalsOf)).toEqual([
      ["today", 3, 60, 0],
      ["week", 1, 5, -6],
      ["old", 0, 0, 4],
      ["older", 0, 0, 0],
    ]);
    expect(salesBetween(index, Date.parse(at(10, 8)), Date.parse(at(10, 18))).map((s) => s.id)).toEqual(["close-end", "mid", "open-end"]);
    // An unsorted history is sorted, not misread.
    const shuffled = salesByTime([sales[3], sales[0], sales[5], sales[1], sales[4], sales[2]]);
    expect(closedShifts(sessions, sumsOf(shuffled), expectation).map((s) => totalsOf(s)[1])).toEqual([3, 1, 0, 0]);
  });

  it.each([
    ["everything", { period: "todos", operator: "todos", status: "todos" }, ["today", "week", "old", "older"]],
    ["today (24 h)", { period: "hoje", operator: "todos", status: "todos" }, ["today"]],
    ["7 days", { period: "7d", operator: "todos", status: "todos" }, ["today", "week"]],
    ["30 days", { period: "30d", operator: "todos", status: "todos" }, ["today", "week", "old"]],
    ["Ana", { period: "todos", operator: "Ana", status: "todos" }, ["today", "older"]],
    ["without operator", { period: "todos", operator: "Sem operador", status: "todos" }, ["week"]],
    ["conferidos", { period: "todos", operator: "todos", status: "conferido" }, ["today", "older"]],
    ["with a difference in 30 days", { period: "30d", operator: "todos", status: "diferenca" }, ["week", "old"]],
  ] as const)("filter %s", (_name, filters, expectedIds) => {
    expect(ids(filterClosedShifts(shifts, filters, Date.now()))).toEqual(expectedIds);
  });

  it("overview, operator list and the mean difference by operator", () => {
    expect(shifts).toHaveLength(4);
    expect(historyOverview(shifts)).toEqual(whole({ conferidos: 2, sales: 65, withDifference: 2 }));
    expect(historyOperators(shifts)).toEqual(["Ana", "Sem operador", "Bia"]);
    const ranking = operatorCashDifferences(shifts);
    expect(ranking.whole && ranking.value.map((r) => [r.operator, r.count, r.mean])).toEqual([
      ["Sem operador", 1, -6],
      ["Bia", 1, 4],
      ["Ana", 2, 0],
    ]);
  });

  it("−6 and +4 by one operator average −1.00", () => {
    const two = closedShifts(
      [session("x", { operator: "Ana", closedAt: at(9, 18), countedAmount: 94 }), session("y", { operator: "Ana", closedAt: at(10, 18), countedAmount: 104 })],
      sumsOf(index),
      () => whole({ dinheiroSales: 0, sangrias: 0, suprimentos: 0, sessionMovements: [], expected: 100 }),
    );
    expect(operatorCashDifferences(two)).toEqual(whole([{ operator: "Ana", count: 2, total: -2, mean: -1 }]));
  });

  describe("before the older history is in, a shift opened before the 3rd waits", () => {
    const edge = Date.parse(at(3, 0));
    const held = closedShifts(
      sessions,
      (from, to) => (from >= edge ? whole(windowSales(index, from, to)) : waiting),
      (s) => (Date.parse(s.openedAt) >= edge ? expectation(s) : waiting),
    );
    it("its sales, expected cash and difference wait; a recent shift's are whole and today's", () => {
      expect(held.map(totalsOf)).toEqual([["today", 3, 60, 0], ["week", 1, 5, -6], ["old", "waiting"], ["older", "waiting"]]);
    });
    it.each([
      ["every status: the list is known", { period: "todos", operator: "todos", status: "todos" }, ["today", "week", "old", "older"]],
      ["conferidos, among shifts that wait", { period: "todos", operator: "todos", status: "conferido" }, "waiting"],
      ["with a difference in 7 days: only recent shifts to judge", { period: "7d", operator: "todos", status: "diferenca" }, ["week"]],
      ["Bia's only shift waits", { period: "todos", operator: "Bia", status: "diferenca" }, "waiting"],
    ] as const)("filter %s", (_name, filters, expectedIds) => {
      expect(ids(filterClosedShifts(held, filters, Date.now()))).toEqual(expectedIds);
    });
    it("the overview and the operators' means wait while one of their shifts does", () => {
      expect(historyOverview(held)).toBe(waiting);
      expect(historyOverview(held.slice(0, 2))).toEqual(whole({ conferidos: 1, sales: 65, withDifference: 1 }));
      expect(operatorCashDifferences(held)).toBe(waiting);
      expect(historyOperators(held)).toEqual(["Ana", "Sem operador", "Bia"]);
    });
  });
});

describe("the month is the local month", () => {
  // 31 January 22:00 in São Paulo is 1 February 01:00 UTC.
  const lateJanuary = new Date(2025, 0, 31, 22).toISOString();
  const earlyFebruary = new Date(2025, 1, 1, 9).toISOString();
  it("a movement and a sale stored in February's UTC count in January", () => {
    expect(lateJanuary.startsWith("2025-02")).toBe(true);
    const movements = [movement("a", "s", "sangria", 20, lateJanuary), movement("b", "s", "suprimento", 7, earlyFebruary), movement("c", "s", "sangria", 5, earlyFebruary)];
    expect(monthCashMovements(movements, new Date(2025, 0, 31, 23))).toEqual({ sangrias: { count: 1, total: 20 }, suprimentos: { count: 0, total: 0 } });
    expect(monthCashMovements(movements, new Date(2025, 1, 10))).toEqual({ sangrias: { count: 1, total: 5 }, suprimentos: { count: 1, total: 7 } });
    const operators = [{ name: "Ana", commissionPct: 10 }];
    const sales = [sale("j", lateJanuary, [["pix", 100]], { items: [{ operatorName: "Ana" } as Sale["items"][number]] })];
    expect(monthlyCommissions(sales, operators, new Date(2025, 0, 31, 23))[0].total).toBe(100);
    expect(monthlyCommissions(sales, operators, new Date(2025, 1, 10))[0].total).toBe(0);
    // The month's sales found in the index are the same local month.
    const index = salesByTime([sale("f", earlyFebruary, [["pix", 1]]), ...sales, sale("d", new Date(2024, 11, 31, 23, 59).toISOString(), [["pix", 1]])]);
    expect(salesBetween(index, ...monthWindow(new Date(2025, 0, 5))).map((s) => s.id)).toEqual(["j"]);
    expect(salesBetween(index, ...monthWindow(new Date(2025, 1, 28))).map((s) => s.id)).toEqual(["f"]);
  });
});

describe("monthly commissions", () => {
  const line = (operatorName: string | null) => ({ operatorName }) as Sale["items"][number];
  const sales = [
    sale("1", at(10, 9), [["dinheiro", 333.33]], { items: [line("Ana"), line("Bia")] }),
    sale("2", at(9, 9), [["pix", 1000]], { items: [line("Bia")] }),
    sale("3", new Date(2025, 1, 20).toISOString(), [["pix", 5000]], { items: [line("Ana")] }),
  ];
  it("sums by the first line's operator; only operators with a commission, the largest first", () => {
    const operators = [
      { name: "Ana", commissionPct: 1.5 },
      { name: "Bia", commissionPct: 2 },
      { name: "Caio", commissionPct: 3 },
      { name: "Dora", commissionPct: 0 },
      { name: "Eva", commissionPct: null },
    ];
    expect(monthlyCommissions(sales, operators, new Date())).toEqual([
      { name: "Bia", pct: 2, total: 1000, commission: 20 },
      { name: "Ana", pct: 1.5, total: 333.33, commission: 5 },
      { name: "Caio", pct: 3, total: 0, commission: 0 },
    ]);
    expect(monthlyCommissions(sales, [{ name: "Dora", commissionPct: 0 }], new Date())).toEqual([]);
  });
});

describe("payment tab", () => {
  it("methods in their order, the cash share, the most used (first on a tie), unknown ids", () => {
    const d = paymentDistribution([
      sale("1", at(10, 9), [["pix", 50], ["dinheiro", 25]]),
      sale("2", at(10, 10), [["credito", 50], ["vale-x", 25]]),
    ]);
    expect(d.methods.map((m) => [m.label, m.value, m.share])).toEqual([
      ["Dinheiro", 25, 17],
      ["Crédito", 50, 33],
      ["PIX", 50, 33],
      ["Não informado", 25, 17],
    ]);
    expect([d.total, d.cash, d.digital, d.cashShare, d.mostUsed]).toEqual([150, 25, 125, 17, "PIX"]);
    expect(paymentDistribution([])).toMatchObject({ total: 0, cashShare: 0, mostUsed: "Sem dados", methods: [] });
  });
});

describe("stored screen choices", () => {
  it.each([
    [null, null, false, 0],
    ["true", "250.5", true, 250.5],
    ["yes", "abc", false, 0],
    ["false", "-30", false, 0],
  ])("compact %j, goal %j", (compact, goal, isCompact, value) => {
    const storage = new MemoryStorage();
    if (compact != null) storage.setItem(cashCompactKey, compact);
    if (goal != null) storage.setItem(cashShiftGoalKey, goal);
    expect(loadCashCompact(storage)).toBe(isCompact);
    expect(loadShiftGoal(storage)).toBe(value);
  });

  it("the goal is stored as max(0, value); its progress is capped at 100", () => {
    expect([shiftGoalText(-5), shiftGoalText(120.5)]).toEqual(["0", "120.5"]);
    expect(shiftGoalProgress(0, 50)).toBeNull();
    expect(shiftGoalProgress(200, 50)).toEqual({ remaining: 150, progress: 25 });
    expect(shiftGoalProgress(200, 260)).toEqual({ remaining: 0, progress: 100 });
  });
});

describe("printed conference", () => {
  const closed = session("s", { operator: '<b>Jo"ão</b> & cia', closedAt: at(10, 18), countedAmount: 120.296 });
  const expectation = { dinheiroSales: 30.3, sangrias: 20, suprimentos: 10, sessionMovements: [], expected: 120.3 };
  const figures = conferenceFigures(closed, [sale("v", at(10, 9), [["dinheiro", 30.3]])], expectation, [], Date.now());

  it("escapes the operator, shows a zero difference without a minus", () => {
    const html = conferencePrintHtml(closed, expectation, figures);
    expect(html).toContain("Responsável: &lt;b&gt;Jo&quot;ão&lt;/b&gt; &amp; cia</p>");
    expect(html).not.toContain("<b>");
    expect(html).toContain("<tr><td>Diferença</td><td>R$\u00a00,00</td></tr>");
    expect(html).toContain("<title>Conferência de caixa</title>");
    expect(html).toContain("<h1>Conferência de caixa</h1><p>10/03, 08:00 → 10/03, 18:00<br>");
    expect(html).toMatch(/body\{font-family:Arial[^}]*padding:34px;color:#172033\}/);
    expect(html).toContain('<div class="assinatura">Assinatura do responsável</div>');
  });

  it("opens 760 × 820, writes and prints; a refused window prints nothing", () => {
    const calls: string[] = [];
    const target = {
      document: { open: () => calls.push("open"), write: (t: string) => calls.push(`write ${t.length}`), close: () => calls.push("close") },
      focus: () => calls.push("focus"),
      print: () => calls.push("print"),
    };
    const features: unknown[] = [];
    expect(printConference("<p>x</p>", ((...args: unknown[]) => (features.push(args), target)) as never)).toBe(true);
    expect(features).toEqual([["", "_blank", "width=760,height=820"]]);
    expect(calls).toEqual(["open", "write 8", "close", "focus", "print"]);
    expect(printConference("<p>x</p>", (() => null) as never)).toBe(false);
  });
});
