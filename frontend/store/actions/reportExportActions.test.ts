process.env.TZ = "America/Sao_Paulo";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { tabRoutes } from "../../app/tabRoutes";
import { waiting } from "../../domain/figure";
import type { Period } from "../state";
import { exportWaitText } from "../../domain/history";
import { framedShop, rootShopNow } from "../../testing/shops";
import { reportFileName, reportPeriodLabel } from "./reportExportActions";
import { useShopWithDialogs } from "./testing/shopWithDialogs";

const shops = useShopWithDialogs("quintavo-report-");
const host = shops.host;

describe("the report's names", () => {
  it.each([
    ["hoje", "", "", "Hoje"],
    ["7d", "", "", "Últimos 7 dias"],
    ["30d", "", "", "Últimos 30 dias"],
    ["tudo", "", "", "Todo o período"],
    ["custom", "2026-01-01", "", "2026-01-01 a ?"],
    ["custom", "", "2026-02-01", "? a 2026-02-01"],
    ["semana", "", "", "semana"],
  ])("%s %s %s → %s", (period, from, to, label) => expect(reportPeriodLabel(period, from, to)).toBe(label));

  it("dates the file in UTC", () => {
    expect(reportFileName(new Date("2026-03-10T22:30:00-03:00"))).toBe("Quintavo-relatorio-2026-03-11.csv");
  });
});

const DAY = 86_400_000;

describe("exportReport", () => {
  afterEach(() => vi.useRealTimers());

  const sale = (id: string, date: string, value: number, method = "pix") => [
    `INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method, units_per_presentation)
     VALUES ('${id}', 'saida', 'skol', ${value / 5}, ${value}, '${date}', 'venda-${id}', '${method}', 1)`,
    `INSERT INTO sale_payments (id, sale_id, method, value, date, gross_value, net_value, reconciliation_status)
     VALUES ('pg-${id}', 'venda-${id}', '${method}', ${value}, '${date}', ${value}, ${value}, 'pendente')`,
  ];

  it("writes the figures the dashboard shows, even a day after its period was chosen, and tells a failed write", async () => {
    const chosenAt = Date.now();
    const s = await shops.open({
      products: [{ id: "skol", brand: "Skol", name: "Lata", cost: 2, price: 5, qty: 100 }],
      // 6.5 days old when "7 dias" is chosen: inside the dashboard's window, outside one taken from the clock a day later.
      statements: [...sale("v1", new Date(chosenAt - 6.5 * DAY).toISOString(), 50), ...sale("v0", new Date(chosenAt - 9 * DAY).toISOString(), 30, "dinheiro")],
    });
    vi.useFakeTimers({ toFake: ["Date"], now: chosenAt });
    // The dashboard drawn at that moment: its props read the figures it shows.
    const shop = framedShop(rootShopNow(s.root, s.actions)).shop();
    const pressed = tabRoutes.dashboard.props(shop).onExportReport;
    if (!pressed.whole) throw new Error("the export waits with the history in");
    const press = pressed.value;
    vi.setSystemTime(chosenAt + DAY);

    const dest = join(host.scratch, reportFileName());
    host.dialogsAnswer(dest, join(host.scratch, "nada", "r.csv"));
    await press();
    const text = readFileSync(dest, "utf8");
    expect(text.startsWith("\uFEFFRelatório Quintavo;Últimos 7 dias\r\n")).toBe(true);
    expect(text).toContain("\r\nFaturamento;50.00\r\n");
    expect(text).toContain("\r\nPIX;50.00\r\n");
    expect(text).not.toContain("\r\nDinheiro;30.00\r\n");
    expect(text).toMatch(/;Skol Lata;Unidade;10;10;50\.00;PIX;\r\n$/);
    // The financial report's button exports the same figures.
    expect(tabRoutes.relatorios.props(shop).onExport.whole).toBe(true);

    await press();
    expect(s.notices).toEqual([["success", "Relatório exportado com sucesso"], ["error", "Não foi possível exportar o relatório"]]);
  });

  it("waits while the older history is out, even over a recent period, and a waiting export reached anyway writes nothing", async () => {
    const s = await shops.open({
      products: [{ id: "skol", brand: "Skol", name: "Lata", cost: 2, price: 5, qty: 100 }],
      statements: sale("v1", new Date(Date.now() - DAY).toISOString(), 50),
    });
    const exportOf = (period: Period) => {
      s.root.store.set({ historyLoaded: false, period });
      const shop = framedShop(rootShopNow(s.root, s.actions)).shop();
      return [tabRoutes.dashboard.props(shop).onExportReport, tabRoutes.relatorios.props(shop).onExport];
    };
    // "Tudo" waits for its figures; "7 dias" shows its figures at once, but the sales' payments are read over the whole history.
    for (const period of ["tudo", "7d"] as const) expect(exportOf(period).map((f) => f.whole)).toEqual([false, false]);

    const dest = join(host.scratch, reportFileName());
    host.dialogsAnswer(dest);
    await s.actions.exportReport(waiting);
    expect(s.notices).toEqual([["info", exportWaitText]]);
    expect(existsSync(dest)).toBe(false);

    // Once the history is in, the export writes: the dialog's answer was still there.
    s.root.store.set({ historyLoaded: true });
    const ready = tabRoutes.dashboard.props(framedShop(rootShopNow(s.root, s.actions)).shop()).onExportReport;
    if (!ready.whole) throw new Error("the export waits with the history in");
    await ready.value();
    expect(readFileSync(dest, "utf8")).toContain("\r\nFaturamento;50.00\r\n");
    expect(s.notices.at(-1)).toEqual(["success", "Relatório exportado com sucesso"]);
  });
});
