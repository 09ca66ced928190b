process.env.TZ = "America/Sao_Paulo";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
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

describe("exportReport", () => {
  it("writes the period's report, and tells a failed write", async () => {
    const now = new Date().toISOString();
    const s = await shops.open({
      products: [{ id: "skol", brand: "Skol", name: "Lata", cost: 2, price: 5, qty: 10 }],
      statements: [
        `INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method, units_per_presentation)
         VALUES ('v1', 'saida', 'skol', 2, 10, '${now}', 'venda1', 'pix', 1)`,
        `INSERT INTO sale_payments (id, sale_id, method, value, date, gross_value, net_value, reconciliation_status)
         VALUES ('pg1', 'venda1', 'pix', 10, '${now}', 10, 10, 'pendente')`,
      ],
    });
    const dest = join(host.scratch, reportFileName());
    host.dialogsAnswer(dest, join(host.scratch, "nada", "r.csv"));
    await (s.actions.exportReport as unknown as () => Promise<void>)();
    const text = readFileSync(dest, "utf8");
    expect(text.startsWith("\uFEFFRelatório Quintavo;Últimos 7 dias\r\n")).toBe(true);
    expect(text).toContain("\r\nFaturamento;10.00\r\n");
    expect(text).toContain("\r\nPIX;10.00\r\n");
    expect(text).toMatch(/;Skol Lata;Unidade;2;2;10\.00;PIX;\r\n$/);
    await (s.actions.exportReport as unknown as () => Promise<void>)();
    expect(s.notices).toEqual([["success", "Relatório exportado com sucesso"], ["error", "Não foi possível exportar o relatório"]]);
  });
});
