// The general period report as a spreadsheet file.
import { paymentMethods } from "../../domain/constants";
import type { Figure } from "../../domain/figure";
import { exportWaitText } from "../../domain/history";
import type { Sale } from "../../domain/derived/salesHistory";
import type { DerivedValues } from "../useDerivedValues";
import { buildReportCsv } from "../../domain/reportCsv";
import { saveCsvFile } from "../../host/files";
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

/** The value of a figure among the derived values. */
type WholeOf<K extends keyof DerivedValues> = DerivedValues[K] extends Figure<infer T> ? T : never;

/** What the dashboard shows: the period chosen and the root's figures for it, as computed when it was chosen. */
export type ShownReport = Pick<AppState, "period" | "customFrom" | "customTo"> &
  Pick<DerivedValues, "productById" | "customerById"> & {
    stats: WholeOf<"stats">;
    paymentTotals: WholeOf<"paymentTotals">;
    topProducts: WholeOf<"topProducts">;
    salesDetail: WholeOf<"salesDetail">;
    salesHistory: readonly Pick<Sale, "id" | "payments">[];
  };

/** The report's text from the figures the dashboard shows, never recomputed from the clock. */
export function reportCsvOf(shown: ShownReport): string {
  return buildReportCsv({
    periodLabel: reportPeriodLabel(shown.period, shown.customFrom, shown.customTo),
    stats: shown.stats,
    paymentTotals: shown.paymentTotals,
    paymentLabels: new Map(paymentMethods.map((m) => [m.id, m.label])),
    topProducts: shown.topProducts,
    productById: shown.productById,
    salesDetail: shown.salesDetail,
    customerById: shown.customerById,
    paymentsBySale: new Map(shown.salesHistory.map((sale) => [sale.id, sale.payments])),
  });
}

export function reportExportActions(root: ActionRoot) {
  const guard = createGuard();

  /**
   * `shown`: the figures on the screen that asked (the frame hands the root's
   * values). While they wait for the older history nothing is written.
   */
  async function exportReport(shown: Figure<ShownReport>): Promise<void> {
    if (!root.requirePermission("dashboard")) return;
    if (!shown.whole) {
      root.notify(exportWaitText, "info");
      return;
    }
    const report = shown.value;
    await guard.run("report", undefined, async () => {
      const text = reportCsvOf(report);
      try {
        if (await saveCsvFile(text, reportFileName())) root.notify("Relatório exportado com sucesso");
      } catch (failure) {
        root.failed(failure, reportExportFailedText);
      }
    });
  }

  return { exportReport };
}
