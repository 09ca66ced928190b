import { ClipboardCheck, Download, Printer } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { formatCount, formatCurrency } from "../../../domain/money";
import type { AuditLog, CancelledSale, CashMovement, CashSession, Category, Product } from "../../../domain/records";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import { costOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { saveCsvFile } from "../../../host/files";
import {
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
  salesHistory: readonly Sale[];
  cashMovements: readonly CashMovement[];
  cashExpectedForSession(session: CashSession): CashExpectation;
  productById: ReadonlyMap<string, Product>;
  categoryById: ReadonlyMap<string, Category>;
  cancelledSales?: readonly CancelledSale[];
  auditLogs?: readonly AuditLog[];
  onClose(): void;
}

export function CashConferenceReport(props: CashConferenceReportProps) {
  const { session, salesHistory, productById, onClose } = props;
  const cancelledSales = props.cancelledSales ?? [];
  const auditLogs = props.auditLogs ?? [];
  const expectation = props.cashExpectedForSession(session);
  const now = Date.now();
  const figures = conferenceFigures(session, salesHistory, expectation, cancelledSales, now);
  const categories = useMemo(() => salesByCategory(figures.sales, productById), [figures.sales, productById]);
  const profit = figures.paymentsTotal - costOf(figures.sales.flatMap((sale) => sale.items), productById);
  const audit = conferenceAudit(auditLogs, session, now);
  const entries = shiftTimeline(session, figures.sales, expectation.sessionMovements).filter((entry) => entry.type !== "abertura");
  const closing = session.closedAt ? formatDateTime(session.closedAt) : "";

  const exportCsv = () =>
    saveCsvFile(conferenceCsv(session, expectation, figures), conferenceFileName(session)).catch((e) => console.error("conferência CSV:", e));
  const print = () => printConference(conferencePrintHtml(session, expectation, figures));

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
          <Button variant="ghost" onClick={() => void exportCsv()}>
            <Download size={14} /> Exportar conferência
          </Button>
          <Button variant="ghost" onClick={print}>
            <Printer size={14} /> Imprimir
          </Button>
        </div>
        <div className="grid gap-4 lg:grid-cols-2">
          <Section title="Resumo" testId="conference-summary">
            <dl className="space-y-2 text-sm">
              <Line label="Saldo inicial" value={formatCurrency(session.openingAmount)} />
              <Line label="Total de vendas" value={formatCurrency(figures.paymentsTotal)} />
              <Line label="Saldo esperado" value={formatCurrency(expectation.expected)} />
              <Line label="Saldo contado" value={formatCurrency(session.countedAmount ?? 0)} />
              <Line label="Diferença" value={signedCurrency(figures.difference)} color={figures.difference === 0 ? colors.sage : colors.red} />
              <Line label="Lucro" value={formatCurrency(profit)} color={profit >= 0 ? colors.sage : colors.red} />
            </dl>
          </Section>
          <Section title="Meio de pagamento">
            <PaymentMethodLines byMethod={figures.byMethod} />
          </Section>
          {categories.length > 0 && (
            <Section title="Vendas por categoria">
              <CategoryBars shares={categories} categoryById={props.categoryById} />
            </Section>
          )}
          <Section title="Cancelamentos no turno">
            <ul className="space-y-2 text-sm">
              {figures.cancelled.map((sale) => (
                <li key={sale.id} className="flex justify-between gap-3">
                  <span>
                    {formatDateTime(sale.date)} · {sale.reason || "Sem motivo"}
                  </span>
                  <span className="font-semibold">{formatCurrency(sale.total)}</span>
                </li>
              ))}
              {figures.cancelled.length === 0 && <li style={{ color: colors.muted }}>Nenhum cancelamento.</li>}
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
        <Section title={`Vendas do turno (${formatCount(figures.sales.length)})`}>
          <Timeline
            entries={entries}
            describe={(entry) =>
              entry.sale
                ? {
                    title: conferenceSaleTitle(entry.sale, productById),
                    detail: `${formatDateTime(entry.date)} · ${conferenceSaleMethods(entry.sale)}`,
                  }
                : { title: `${entry.type === "sangria" ? "Sangria" : "Suprimento"}${entry.description ? ` · ${entry.description}` : ""}`, detail: formatDateTime(entry.date) }
            }
          />
        </Section>
      </div>
    </Modal>
  );
}
