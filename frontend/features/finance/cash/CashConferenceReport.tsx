import { ClipboardCheck, Download, Printer } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { formatCount, formatCurrency } from "../../../domain/money";
import type { AuditLog, CancelledSale, CashSession, Category, Product } from "../../../domain/records";
import { allWhole, mapFigure, type Figure } from "../../../domain/figure";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import { costOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { exportWaitText, Shown } from "../../../ui/HistoryPending";
import { saveCsvFile } from "../../../host/files";
import {
  inShiftWindow,
  conferenceAudit,
  conferenceCsv,
  conferenceFigures,
  conferenceFileName,
  conferenceSaleMethods,
  conferenceSaleTitle,
  noOperatorText,
} from "./cashConference";
import { CategoryBars, Line, PaymentMethodLines, Section } from "./cashScreenParts";
import { signedCurrency } from "./cashSigned";
import { conferencePrintHtml, printConference } from "./conferencePrint";
import { Timeline } from "./CurrentShiftTab";
import { salesByCategory, shiftTimeline } from "./shiftFigures";

export interface CashConferenceReportProps {
  session: CashSession;
  /** The sales from the shift's opening to its closing (on, while it is open). */
  sales: Figure<readonly Sale[]>;
  cashExpectedForSession(session: CashSession): Figure<CashExpectation>;
  productById: ReadonlyMap<string, Product>;
  categoryById: ReadonlyMap<string, Category>;
  cancelledSales?: readonly CancelledSale[];
  auditLogs?: readonly AuditLog[];
  onClose(): void;
}

export function CashConferenceReport(props: CashConferenceReportProps) {
  const { session, productById, onClose } = props;
  const cancelledSales = props.cancelledSales ?? [];
  const auditLogs = props.auditLogs ?? [];
  const now = Date.now();
  const whole = allWhole(props.cashExpectedForSession(session), props.sales);
  const report = mapFigure(whole, ([expectation, sales]) => {
    const figures = conferenceFigures(session, sales, expectation, cancelledSales, now);
    return {
      expectation,
      figures,
      profit: figures.paymentsTotal - costOf(figures.sales.flatMap((sale) => sale.items), productById),
      entries: shiftTimeline(session, figures.sales, expectation.sessionMovements).filter((entry) => entry.type !== "abertura"),
    };
  });
  const shown = report.whole ? report.value : null;
  const categories = useMemo(() => (shown ? salesByCategory(shown.figures.sales, productById) : []), [shown?.figures.sales, productById]); // eslint-disable-line react-hooks/exhaustive-deps
  const cancelled = cancelledSales.filter((sale) => inShiftWindow(session, sale.date, now));
  const audit = conferenceAudit(auditLogs, session, now);
  const closing = session.closedAt ? formatDateTime(session.closedAt) : "";

  const exportCsv = (r: NonNullable<typeof shown>) =>
    saveCsvFile(conferenceCsv(session, r.expectation, r.figures), conferenceFileName(session)).catch((e) => console.error("conferência CSV:", e));
  const print = (r: NonNullable<typeof shown>) => printConference(conferencePrintHtml(session, r.expectation, r.figures));
  const wait = shown ? undefined : exportWaitText;

  return (
    <Modal
      xwide
      title={`Caixa · ${formatDateTime(session.openedAt)} → ${closing}`}
      subtitle={session.operator || noOperatorText}
      icon={ClipboardCheck}
      onClose={onClose}
    >
      <div className="space-y-4" data-testid="cash-conference">
        <div className="flex flex-wrap gap-2">
          <Button variant="ghost" disabled={!shown} title={wait} onClick={() => shown && void exportCsv(shown)}>
            <Download size={14} /> Exportar conferência
          </Button>
          <Button variant="ghost" disabled={!shown} title={wait} onClick={() => shown && print(shown)}>
            <Printer size={14} /> Imprimir
          </Button>
          {wait && (
            <p className="self-center text-xs" style={{ color: colors.muted }}>
              {wait}
            </p>
          )}
        </div>
        <div className="grid gap-4 lg:grid-cols-2">
          <Section title="Resumo" testId="conference-summary">
            <dl className="space-y-2 text-sm">
              <Line label="Saldo inicial" value={formatCurrency(session.openingAmount)} />
              <Line label="Total de vendas" value={<Shown figure={report}>{(r) => formatCurrency(r.figures.paymentsTotal)}</Shown>} />
              <Line label="Saldo esperado" value={<Shown figure={report}>{(r) => formatCurrency(r.expectation.expected)}</Shown>} />
              <Line label="Saldo contado" value={formatCurrency(session.countedAmount ?? 0)} />
              <Line
                label="Diferença"
                value={<Shown figure={report}>{(r) => signedCurrency(r.figures.difference)}</Shown>}
                color={shown ? (shown.figures.difference === 0 ? colors.sage : colors.red) : undefined}
              />
              <Line
                label="Lucro"
                value={<Shown figure={report}>{(r) => formatCurrency(r.profit)}</Shown>}
                color={shown ? (shown.profit >= 0 ? colors.sage : colors.red) : undefined}
              />
            </dl>
          </Section>
          <Section title="Meio de pagamento">
            <Shown figure={report}>{(r) => <PaymentMethodLines byMethod={r.figures.byMethod} />}</Shown>
          </Section>
          {categories.length > 0 && (
            <Section title="Vendas por categoria">
              <CategoryBars shares={categories} categoryById={props.categoryById} />
            </Section>
          )}
          <Section title="Cancelamentos no turno">
            <ul className="space-y-2 text-sm">
              {cancelled.map((sale) => (
                <li key={sale.id} className="flex justify-between gap-3">
                  <span>
                    {formatDateTime(sale.date)} · {sale.reason || "Sem motivo"}
                  </span>
                  <span className="font-semibold">{formatCurrency(sale.total)}</span>
                </li>
              ))}
              {cancelled.length === 0 && <li style={{ color: colors.muted }}>Nenhum cancelamento.</li>}
            </ul>
          </Section>
          <Section title="Auditoria operacional">
            <ul className="space-y-2 text-sm">
              {audit.map((log) => (
                <li key={log.id}>
                  {log.description}
                  <span className="block text-xs" style={{ color: colors.muted }}>
                    {formatDateTime(log.createdAt)} · {log.operatorName || noOperatorText}
                  </span>
                </li>
              ))}
              {audit.length === 0 && <li style={{ color: colors.muted }}>Nenhum registro.</li>}
            </ul>
          </Section>
        </div>
        <Section title={<>Vendas do turno (<Shown figure={report}>{(r) => formatCount(r.figures.sales.length)}</Shown>)</>}>
          <Shown figure={report}>
            {(r) => (
              <Timeline
                entries={r.entries}
                describe={(entry) =>
                  entry.sale
                    ? {
                        title: conferenceSaleTitle(entry.sale, productById),
                        detail: `${formatDateTime(entry.date)} · ${conferenceSaleMethods(entry.sale)}`,
                      }
                    : { title: `${entry.type === "sangria" ? "Sangria" : "Suprimento"}${entry.description ? ` · ${entry.description}` : ""}`, detail: formatDateTime(entry.date) }
                }
              />
            )}
          </Shown>
        </Section>
      </div>
    </Modal>
  );
}
