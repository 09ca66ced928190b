// The dashboard's pure figures, run under more than one time zone.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CancelledSale, Category, Product } from "../../../../domain/records";
import { movement, product } from "../../../../domain/derived/testing/records";
import { formatCurrency } from "../../../../domain/money";
import { waiting, whole } from "../../../../domain/figure";
import { stats } from "../../../../domain/derived/stats";
import { productById as byId } from "../../../../domain/derived/lookups";
import {
  dashboardLayoutKeys,
  defaultDashboardColumns,
  readDashboardLayout,
  visibleBlocks,
  writeDashboardLayout,
  type DashboardLayout,
} from "../dashboardLayout";
import { dropOnBlock, dropOnColumn, moveSideways, moveVertically, restoreLayout, toggleHidden, togglePin } from "../layoutMoves";
import { todayActions, type TodayActionInputs } from "../todayActions";
import { forecastSentence, goalPace } from "../goalPace";
import { valueAtRisk } from "../valueAtRisk";
import { recentMovementEntries, shownMovements } from "../movementList";
import { movementRowView } from "../movementRowView";
import { customerClasses } from "../customerClasses";
import { paymentRows } from "../paymentRows";
import { salesWindowSummary } from "../details/salesWindowSummary";
import { profitByProduct, recentRevenue, revenueByHourToday, revenueWindowStart } from "../details/revenueDetail";
import { netProfitComposition } from "../details/netProfitComposition";
import { expensesDetail } from "../details/expensesDetail";
import { stockValueDetail } from "../details/stockValueDetail";
import { cancelledSalesDetail } from "../details/cancelledSalesDetail";

function memoryStorage(entries: Record<string, string> = {}) {
  const map = new Map(Object.entries(entries));
  return {
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    map,
  };
}

function cancelled(over: Partial<CancelledSale> & Pick<CancelledSale, "id" | "date">): CancelledSale {
  return { total: 10, itemCount: 1, operatorName: null, reason: "Cliente desistiu", ...over };
}

const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min).toISOString();

export function dashboardSuite(zone: string) {
  describe(`dashboard figures (${zone})`, () => {
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ["Date"] });
      vi.setSystemTime(new Date(2025, 3, 10, 15, 0)); // 10 April, a 30-day month
    });
    afterEach(() => vi.useRealTimers());

    describe("layout reader", () => {
      it.each([
        ["no stored layout", {}, defaultDashboardColumns()],
        ["a version other than 2 ignores the board", { [dashboardLayoutKeys.version]: "1", [dashboardLayoutKeys.board]: '[["meta"],[]]' }, defaultDashboardColumns()],
        [
          "a board keeps ids once, drops unknown ones and appends the missing to the first column",
          { [dashboardLayoutKeys.version]: "2", [dashboardLayoutKeys.board]: '[["vendas","vendas","x"],["meta"]]' },
          [["vendas", "tendencia", "estoque", "clientes", "movimentacoes"], ["meta"]],
        ],
        [
          "the older order is dealt out alternately",
          { [dashboardLayoutKeys.version]: "2", [dashboardLayoutKeys.order]: '["movimentacoes","meta"]' },
          [["movimentacoes", "tendencia", "vendas"], ["meta", "estoque", "clientes"]],
        ],
        ["a board that does not parse", { [dashboardLayoutKeys.version]: "2", [dashboardLayoutKeys.board]: "[[\"meta\"" }, defaultDashboardColumns()],
        ["a board that is not arrays of arrays", { [dashboardLayoutKeys.version]: "2", [dashboardLayoutKeys.board]: '["meta"]' }, defaultDashboardColumns()],
      ])("%s", (_name, stored, columns) => {
        expect(readDashboardLayout(memoryStorage(stored)).columns).toEqual(columns);
      });

      it("reads hidden and pinned as known ids, [] when unreadable, and the essential view on unless \"false\"", () => {
        const layout = readDashboardLayout(
          memoryStorage({ [dashboardLayoutKeys.hidden]: '["vendas","nada","vendas"]', [dashboardLayoutKeys.pinned]: "{oops", [dashboardLayoutKeys.essential]: "no" }),
        );
        expect(layout).toMatchObject({ hidden: ["vendas"], pinned: [], essential: true });
        expect(readDashboardLayout(memoryStorage({ [dashboardLayoutKeys.essential]: "false" })).essential).toBe(false);
      });

      it("writes the board with version 2, so a layout read after a version change comes back as written", () => {
        const storage = memoryStorage({ [dashboardLayoutKeys.version]: "1" });
        const layout: DashboardLayout = { columns: [["meta"], ["vendas", "tendencia", "estoque", "clientes", "movimentacoes"]], hidden: ["clientes"], pinned: ["meta"], essential: false };
        writeDashboardLayout(storage, layout);
        expect(storage.map.get(dashboardLayoutKeys.version)).toBe("2");
        expect(readDashboardLayout(storage)).toEqual(layout);
      });

      it("the essential view shows only meta, tendencia, estoque and movimentacoes, whatever the hidden list", () => {
        const [left, right] = defaultDashboardColumns();
        expect(visibleBlocks(left, { hidden: [], essential: true })).toEqual(["meta", "estoque"]);
        expect(visibleBlocks(right, { hidden: ["movimentacoes"], essential: true })).toEqual(["tendencia"]);
        expect(visibleBlocks(right, { hidden: ["movimentacoes"], essential: false })).toEqual(["tendencia", "vendas"]);
      });
    });

    describe("layout moves", () => {
      const columns = defaultDashboardColumns(); // [[meta, estoque, clientes], [tendencia, vendas, movimentacoes]]
      it.each([
        ["drop on itself cancels", dropOnBlock(columns, "estoque", "estoque"), columns],
        ["drop on a block of the other column goes just before it", dropOnBlock(columns, "meta", "vendas"), [["estoque", "clientes"], ["tendencia", "meta", "vendas", "movimentacoes"]]],
        ["drop on a block below in the same column", dropOnBlock(columns, "meta", "clientes"), [["estoque", "meta", "clientes"], columns[1]]],
        ["drop on a column goes to its end", dropOnColumn(columns, "tendencia", 0), [["meta", "estoque", "clientes", "tendencia"], ["vendas", "movimentacoes"]]],
        ["drop on its own column moves it to the end", dropOnColumn(columns, "meta", 0), [["estoque", "clientes", "meta"], columns[1]]],
        ["Subir on the first block does nothing", moveVertically(columns, "meta", -1), columns],
        ["Descer swaps with the block below", moveVertically(columns, "meta", 1), [["estoque", "meta", "clientes"], columns[1]]],
        ["sideways keeps the index", moveSideways(columns, "estoque", 1), [["meta", "clientes"], ["tendencia", "estoque", "vendas", "movimentacoes"]]],
        [
          "sideways into a shorter column lands at its end",
          moveSideways([["meta", "estoque", "clientes", "tendencia"], ["vendas", "movimentacoes"]], "tendencia", 1),
          [["meta", "estoque", "clientes"], ["vendas", "movimentacoes", "tendencia"]],
        ],
        ["left from the first column does nothing", moveSideways(columns, "meta", -1), columns],
      ])("%s", (_name, moved, expected) => {
        expect(moved).toEqual(expected);
      });

      const layout: DashboardLayout = { columns, hidden: [], pinned: [], essential: true };

      // That the pin stays once another block goes above it is the screen's: DashboardScreen.test.tsx.
      it("pinning moves the block to the top; another block may then go above it; unpinning moves nothing", () => {
        const pinned = togglePin(layout, "clientes");
        expect(pinned.columns[0]).toEqual(["clientes", "meta", "estoque"]);
        expect(pinned.pinned).toEqual(["clientes"]);
        const above = dropOnBlock(pinned.columns, "vendas", "clientes");
        expect(above[0]).toEqual(["vendas", "clientes", "meta", "estoque"]);
        const unpinned = togglePin({ ...pinned, columns: above }, "clientes");
        expect(unpinned).toMatchObject({ pinned: [], columns: above });
      });

      it("hiding unpins, and showing again leaves it unpinned", () => {
        const hidden = toggleHidden(togglePin(layout, "estoque"), "estoque");
        expect(hidden).toMatchObject({ hidden: ["estoque"], pinned: [] });
        expect(toggleHidden(hidden, "estoque")).toMatchObject({ hidden: [], pinned: [] });
      });

      it("restore gives the default columns, nothing hidden or pinned, and keeps the essential view", () => {
        const changed: DashboardLayout = { columns: [["meta"], ["vendas"]], hidden: ["vendas"], pinned: ["meta"], essential: false };
        expect(restoreLayout(changed)).toEqual({ columns: defaultDashboardColumns(), hidden: [], pinned: [], essential: false });
      });
    });

    describe("Ações de hoje", () => {
      const none = (): TodayActionInputs => ({ lowStock: [], billsDueSoon: [], cancelledSalesInPeriod: whole([]), goal: 3000, monthRevenue: whole(1000), now: Date.now() });
      it("none when stock, bills and cancellations are clear and the goal is on pace", () => {
        expect(todayActions(none())).toEqual({ actions: [], waiting: false });
      });

      it("each rule in its order, with singular and plural", () => {
        const { actions } = todayActions({
          ...none(),
          lowStock: [product({ id: "p1" })],
          billsDueSoon: [{} as never, {} as never],
          cancelledSalesInPeriod: whole([cancelled({ id: "c1", date: at(2025, 4, 9), total: 30 }), cancelled({ id: "c2", date: at(2025, 4, 9), total: 12.5 })]),
          goal: 0,
        });
        expect(actions.map((a) => [a.title, a.description, a.link, a.tone])).toEqual([
          ["1 produto com estoque baixo", "Confira e programe a reposição.", "Ver estoque", "bad"],
          ["2 contas vencendo em breve", "Evite atrasos e multas.", "Ver contas", "bad"],
          ["2 vendas canceladas", `${formatCurrency(42.5)} devolvidos ao estoque.`, "Ver vendas", "bad"],
          ["Defina uma meta para este mês", "Acompanhe o ritmo de faturamento.", "Definir meta", "neutral"],
        ]);
      });

      it("a goal of 3,000 on day 10 of 30 with 800 is R$ 200,00 below the pace", () => {
        expect(goalPace(3000, 800, Date.now())).toMatchObject({ day: 10, daysInMonth: 30, pace: 1000, behind: 200, remaining: 2200, forecast: 2400 });
        const [action] = todayActions({ ...none(), monthRevenue: whole(800) }).actions;
        expect(action).toMatchObject({ title: "Meta abaixo do ritmo esperado", link: "Ver meta", tone: "bad", target: "goal" });
        expect(action.description).toBe(`${formatCurrency(200)} abaixo do ritmo de hoje.`);
        expect(action.description.replace(/\s/g, " ")).toBe("R$ 200,00 abaixo do ritmo de hoje.");
      });

      // What waits for the older history is left out and said to wait; what reads the products and bills shows at once.
      it.each([
        ["the cancellations wait", { cancelledSalesInPeriod: waiting }, ["stock", "bills", "goal"], true],
        ["the month's revenue waits behind a goal", { monthRevenue: waiting }, ["stock", "bills", "cancelled"], true],
        ["without a goal the revenue is not read", { monthRevenue: waiting, goal: 0 }, ["stock", "bills", "cancelled", "goal"], false],
        ["both wait", { cancelledSalesInPeriod: waiting, monthRevenue: waiting }, ["stock", "bills"], true],
      ] as const)("%s", (_name, over, ids, waits) => {
        const shown = todayActions({
          ...none(),
          lowStock: [product({ id: "p1" })],
          billsDueSoon: [{} as never],
          cancelledSalesInPeriod: whole([cancelled({ id: "c1", date: at(2025, 4, 9) })]),
          monthRevenue: whole(10),
          ...over,
        });
        expect([shown.actions.map((a) => a.id), shown.waiting]).toEqual([ids, waits]);
      });

      it("the forecast sentence says dia on day 1", () => {
        expect(forecastSentence(1)).toBe("Previsão de fechamento baseada na média diária dos 1 dia corridos.");
        expect(forecastSentence(10)).toBe("Previsão de fechamento baseada na média diária dos 10 dias corridos.");
      });
    });

    it.each([
      ["minStock 0 at 0 risks nothing", { minStock: 0, qty: 0 }, 0],
      ["minStock missing counts 5", { minStock: null, qty: 2 }, 30],
      ["minStock 8", { minStock: 8, qty: 3 }, 50],
      ["above the minimum counts 0, not below 0", { minStock: 2, qty: 4 }, 0],
    ])("value at risk: %s", (_name, fields, expected) => {
      expect(valueAtRisk([product({ id: "p", price: 10, ...fields })])).toBe(expected);
    });

    describe("movement list", () => {
      it("a cancelled sale is shaped as a movement and merged by date", () => {
        const sale = movement({ date: at(2025, 4, 10, 9), value: 20 });
        const older = movement({ date: at(2025, 4, 8, 9), type: "despesa", value: 5 });
        const entries = recentMovementEntries([sale, older], [cancelled({ id: "x", date: at(2025, 4, 9, 9), total: 42, itemCount: 3, operatorName: "Ana" })]);
        expect(entries.map((e) => e.id)).toEqual([sale.id, "cancelled-x", older.id]);
        expect(entries[1]).toEqual({ id: "cancelled-x", type: "cancelamento", date: at(2025, 4, 9, 9), value: 42, qty: 3, operatorName: "Ana" });
        expect(movementRowView(entries[1], new Map())).toEqual({ label: "Venda cancelada · 3 itens", sign: "-", tone: "red" });
      });

      it("cuts to 40 before filtering, shows 8 and notes when more are kept", () => {
        // 50 sales newest first, an expense as the 41st: outside the 40, so the filter finds none.
        const list = Array.from({ length: 50 }, (_, i) => movement({ date: new Date(Date.now() - i * 60_000).toISOString(), value: 1 }));
        list.splice(40, 0, movement({ date: new Date(Date.now() - 40 * 60_000 + 1).toISOString(), type: "despesa", value: 9 }));
        const entries = recentMovementEntries(list, [cancelled({ id: "c", date: new Date(Date.now() - 5.5 * 60_000).toISOString() })]);
        expect(entries).toHaveLength(40);
        expect(shownMovements(entries, "despesa")).toEqual({ rows: [], note: null });
        const cancellations = shownMovements(entries, "cancelamento");
        expect(cancellations.rows.map((r) => r.id)).toEqual(["cancelled-c"]);
        expect(cancellations.note).toBeNull();
        const all = shownMovements(entries, "todos");
        expect(all.rows).toHaveLength(8);
        expect(all.rows[6].id).toBe("cancelled-c");
        expect(all.note).toBe("Mostrando as 8 movimentações mais recentes");
      });

      it.each([
        ["saida", { type: "saida", productId: "p", qty: 2 }, { label: "Skol Lata · 2 un", sign: "+", tone: "sage" }],
        ["saida of a removed product", { type: "saida", productId: "gone", qty: 2 }, { label: "Venda", sign: "+", tone: "sage" }],
        ["ajuste", { type: "ajuste", productId: "p", qty: 3 }, { label: "Ajuste · Skol Lata · 3 un", sign: "", tone: "brass" }],
        ["perda", { type: "perda", productId: "p", qty: 1 }, { label: "Perda · Skol Lata · 1 un", sign: "-", tone: "red" }],
        ["perda without product", { type: "perda", productId: null }, { label: "Perda", sign: "-", tone: "red" }],
        ["despesa", { type: "despesa", categoria: "Aluguel", description: "Março" }, { label: "Aluguel · Março", sign: "-", tone: "red" }],
        ["despesa without description", { type: "despesa", categoria: "Aluguel", description: "" }, { label: "Aluguel", sign: "-", tone: "red" }],
      ])("row of a %s", (_name, fields, view) => {
        const products = new Map([["p", product({ id: "p", brand: "Skol", name: "Lata" })]]);
        expect(movementRowView(movement({ date: at(2025, 4, 1), ...fields }), products)).toEqual(view);
      });
    });

    it("payment rows: every method, Não informado only with sales, shares of the sum", () => {
      const rows = paymentRows(new Map([["pix", 30], ["outro", 10]]));
      expect(rows.map((r) => r.id)).toEqual(["dinheiro", "credito", "debito", "voucher", "cartao", "pix", "fiado", "outro"]);
      expect(rows.find((r) => r.id === "outro")).toMatchObject({ label: "Não informado", value: 10, share: 25 });
      expect(rows.find((r) => r.id === "pix")?.share).toBe(75);
      expect(paymentRows(new Map()).map((r) => [r.id, r.share]).slice(0, 2)).toEqual([["dinheiro", null], ["credito", null]]);
    });

    it("customer classes: counts per class and the class-A customers by all-time sales", () => {
      const people = ["a1", "a2", "b1", "c1", "none"].map((id) => ({ id, name: id }) as never);
      const abc = new Map([["a1", "A"], ["a2", "A"], ["b1", "B"], ["c1", "C"]]);
      const lines = [
        movement({ date: at(2023, 1, 1), customerId: "a1", value: 10 }),
        movement({ date: at(2025, 4, 1), customerId: "a2", value: 30 }),
        movement({ date: at(2025, 4, 2), customerId: "a1", value: 5 }),
        movement({ date: at(2025, 4, 2), type: "despesa", customerId: "a1", value: 100 }),
      ];
      const classes = customerClasses(people, abc, lines);
      expect(classes.counts).toEqual({ A: 2, B: 1, C: 1 });
      expect(classes.topA.map((t) => [t.customer.id, t.total])).toEqual([["a2", 30], ["a1", 15]]);
    });

    describe("detail dialogs", () => {
      it("a sale of 5 hours ago counts in 12 h and 24 h, not in 3 h", () => {
        const products = byId([product({ id: "p", cost: 4 })]);
        const lines = [
          movement({ date: new Date(Date.now() - 5 * 3_600_000).toISOString(), productId: "p", qty: 2, value: 20, saleId: "s1" }),
          movement({ date: new Date(Date.now() - 5 * 3_600_000).toISOString(), productId: "p", qty: 1, value: 10, saleId: "s1" }),
          movement({ date: new Date(Date.now() - 30 * 3_600_000).toISOString(), productId: "p", qty: 1, value: 99, saleId: "s0" }),
        ];
        expect(salesWindowSummary(lines, products, 3)).toEqual({ revenue: 0, profit: 0, count: 0 });
        expect(salesWindowSummary(lines, products, 12)).toEqual({ revenue: 30, profit: 18, count: 1 });
        expect(salesWindowSummary(lines, products, 24)).toEqual({ revenue: 30, profit: 18, count: 1 });
        // The dialog reads only the last day for its windows, and every line for its products.
        expect(revenueWindowStart(Date.now())).toBe(Date.now() - 24 * 3_600_000);
        const recent = recentRevenue(lines, products, Date.now());
        expect(recent.windows.map((w) => [w.hours, w.summary.revenue])).toEqual([[3, 0], [12, 30], [24, 30]]);
        expect(recent.hours).toEqual([{ hour: 10, revenue: 30, profit: 18 }]);
        expect(profitByProduct(lines, products)).toEqual([expect.objectContaining({ productId: "p", qty: 4, revenue: 129, profit: 113 })]);
      });

      it("a removed product's profit is its whole revenue, and hours count from local midnight", () => {
        const products = byId([product({ id: "kept", cost: 3 })]);
        const lines = [
          movement({ date: at(2025, 4, 10, 9, 30), productId: "gone", qty: 2, value: 40 }),
          movement({ date: at(2025, 4, 10, 9, 10), productId: "kept", qty: 2, value: 10 }),
          movement({ date: at(2025, 4, 9, 23, 50), productId: "kept", qty: 1, value: 5 }),
          movement({ date: at(2025, 4, 10, 0, 5), productId: null, qty: 1, value: 7 }),
        ];
        expect(profitByProduct(lines, products).map((r) => [r.productId, r.product?.id ?? null, r.qty, r.revenue, r.profit])).toEqual([
          ["gone", null, 2, 40, 40],
          ["kept", "kept", 3, 15, 6],
        ]);
        expect(revenueByHourToday(lines, products, Date.now())).toEqual([
          { hour: 0, revenue: 7, profit: 7 },
          { hour: 9, revenue: 50, profit: 44 },
        ]);
      });

      it("losses of 50 appear in the composition, whose rows add up to the net profit", () => {
        const products = byId([product({ id: "p", cost: 10 })]);
        const inPeriod = [
          movement({ date: at(2025, 4, 9), productId: "p", qty: 10, value: 300 }),
          movement({ date: at(2025, 4, 9), type: "despesa", categoria: "Aluguel", value: 80 }),
          movement({ date: at(2025, 4, 9), type: "perda", productId: "p", qty: 5, value: 50 }),
        ];
        const rows = netProfitComposition(stats(inPeriod, [...products.values()], products));
        expect(rows.map((r) => [r.label, r.value])).toEqual([
          ["Faturamento", 300],
          ["CMV (custo das vendas)", -100],
          ["Lucro bruto", 200],
          ["Despesas", -80],
          ["Perdas de estoque", -50],
          ["Lucro líquido", 70],
        ]);
        expect(rows[0].value + rows[1].value + rows[3].value + rows[4].value).toBe(rows[5].value);
      });

      it("expenses: largest category and ticket, and an empty period", () => {
        const detail = expensesDetail([
          movement({ date: at(2025, 4, 2), type: "despesa", categoria: "Luz", value: 30 }),
          movement({ date: at(2025, 4, 5), type: "despesa", categoria: "Aluguel", value: 50 }),
          movement({ date: at(2025, 4, 3), type: "despesa", categoria: "Luz", value: 40 }),
          movement({ date: at(2025, 4, 3), value: 999 }),
        ]);
        expect(detail).toMatchObject({ total: 120, count: 3, largest: { name: "Luz", value: 70 }, ticket: 40 });
        expect(detail.entries.map((e) => e.value)).toEqual([50, 40, 30]);
        expect(expensesDetail([])).toMatchObject({ total: 0, count: 0, largest: null, ticket: 0 });
      });

      it("stock value by category, with a product whose category is gone under Sem categoria", () => {
        const categories = new Map<string, Category>([["c1", { id: "c1", name: "Cervejas" } as Category]]);
        const products: Product[] = [
          product({ id: "a", categoryId: "c1", cost: 2, price: 4, qty: 10 }),
          product({ id: "b", categoryId: "gone", cost: 50, price: 60, qty: 1 }),
          product({ id: "c", categoryId: "c1", cost: 5, price: 8, qty: 0 }),
        ];
        const detail = stockValueDetail(byId(products), categories);
        expect(detail.totals).toEqual({ cost: 70, saleValue: 100, potentialProfit: 30, margin: 30, products: 3, units: 11 });
        expect(detail.categories.map((c) => [c.name, c.cost, c.products, c.units, Math.round(c.margin)])).toEqual([
          ["Sem categoria", 50, 1, 1, 17],
          ["Cervejas", 20, 2, 10, 50],
        ]);
        expect(detail.valuable.map((v) => v.product.id)).toEqual(["b", "a"]);
      });

      it("cancelled sales newest first with their item count", () => {
        const detail = cancelledSalesDetail([cancelled({ id: "1", date: at(2025, 4, 1), total: 10, itemCount: 1 }), cancelled({ id: "2", date: at(2025, 4, 3), total: 30, itemCount: 0 })]);
        expect(detail).toMatchObject({ count: 2, items: 1, total: 40, ticket: 20 });
        expect(detail.entries.map((e) => e.id)).toEqual(["2", "1"]);
      });
    });
  });
}
