// The general period report as a spreadsheet file.
import { paymentMethods } from "../../data/constants";
import { buildReportCsv } from "../../finance/reportCsv";
import { saveCsvFile } from "../../stock/files";
import { customerById, productById } from "../derived/lookups";
import { paymentTotals } from "../derived/paymentTotals";
import { movementsInPeriod, paymentsInPeriod, periodEnd, periodStart, saleIdsWithPayments } from "../derived/period";
import { topProducts } from "../derived/rankings";
import { salesDetail, salesHistory } from "../derived/salesHistory";
import { stats } from "../derived/stats";
import type { AppState } from "../state";
import type { ActionRoot } from "./actionRoot";
import { createGuard } from "./guard";

export const reportExportFailedText = "Não foi possível exportar o relatório";

const periodLabels: Readonly<Record<string, string>> = {
  hoje: "Hoje",
  "7d": "Últimos 7 dias",
  "30d": "Últimos 30 dias",
  tudo: "Todo o período",
};

/** The dashboard period as the report names it. */
export function reportPeriodLabel(period: string, customFrom: string, customTo: string): string {
  if (period === "custom") return `${customFrom || "?"} a ${customTo || "?"}`;
  return periodLabels[period] ?? period;
}

/** "Quintavo-relatorio-YYYY-MM-DD.csv", the date of the UTC form of `now`. */
export function reportFileName(now: Date = new Date()): string {
  return `Quintavo-relatorio-${now.toISOString().slice(0, 10)}.csv`;
}

/** The report's text from the root's state, the period's values computed as the screens see them. */
export function reportCsvOf(s: AppState, now: number = Date.now()): string {
  const window = { start: periodStart(s.period, s.customFrom, now), end: periodEnd(s.period, s.customTo) };
  const inPeriod = movementsInPeriod(s.movements, window);
  const products = productById(s.products);
  return buildReportCsv({
    periodLabel: reportPeriodLabel(s.period, s.customFrom, s.customTo),
    stats: stats(inPeriod, s.products, products),
    paymentTotals: paymentTotals(paymentsInPeriod(s.salePayments, window), inPeriod, saleIdsWithPayments(s.salePayments)),
    paymentLabels: new Map(paymentMethods.map((m) => [m.id, m.label])),
    topProducts: topProducts(inPeriod),
    productById: products,
    salesDetail: salesDetail(inPeriod),
    customerById: customerById(s.customers),
    paymentsBySale: new Map(salesHistory(s.movements, s.salePayments).map((sale) => [sale.id, sale.payments])),
  });
}

export function reportExportActions(root: ActionRoot) {
  const guard = createGuard();

  async function exportReport(): Promise<void> {
    if (!root.requirePermission("dashboard")) return;
    await guard.run("report", undefined, async () => {
      const text = reportCsvOf(root.store.get());
      try {
        if (await saveCsvFile(text, reportFileName())) root.notify("Relatório exportado com sucesso");
      } catch (failure) {
        root.failed(failure, reportExportFailedText);
      }
    });
  }

  return { exportReport };
}
