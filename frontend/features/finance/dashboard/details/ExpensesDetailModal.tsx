// "Despesas — detalhes": the period's expenses by category and entry.
import { Receipt } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../../ui/colors";
import { formatDateTime } from "../../../../domain/dates";
import { formatCurrency } from "../../../../domain/money";
import type { Movement } from "../../../../domain/records";
import { mapFigure, type Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { Modal } from "../../../../ui/Modal";
import { DetailSection, FigureCard, StripedList } from "./DetailParts";
import { expensesDetail, type ExpensesDetail } from "./expensesDetail";

export function ExpensesDetailModal({ movementsInPeriod, onClose }: { movementsInPeriod: Figure<readonly Movement[]>; onClose(): void }) {
  const detail = useMemo(() => mapFigure(movementsInPeriod, expensesDetail), [movementsInPeriod]);
  return (
    <Modal wide title="Despesas — detalhes" subtitle="Gastos do período, por categoria e lançamento" icon={Receipt} iconColor={colors.red} onClose={onClose}>
      <Shown figure={detail} block>{(expenses) => <Expenses detail={expenses} />}</Shown>
    </Modal>
  );
}

function Expenses({ detail }: { detail: ExpensesDetail }) {
  return (
    <>
      <div className="grid gap-3 sm:grid-cols-3">
        <FigureCard label="Total no período" value={formatCurrency(detail.total)} color={colors.red} sub={`${detail.count} ${detail.count === 1 ? "lançamento" : "lançamentos"}`} />
        <FigureCard label="Maior categoria" value={detail.largest ? detail.largest.name : "—"} sub={detail.largest ? formatCurrency(detail.largest.value) : "sem lançamentos"} />
        <FigureCard label="Ticket médio" value={formatCurrency(detail.ticket)} sub="por lançamento" />
      </div>
      <DetailSection title="Gasto por categoria">
        <StripedList empty="Nenhuma despesa no período" rows={detail.byCategory.map((c) => ({ key: c.name, main: c.name, value: formatCurrency(c.value), valueColor: colors.red }))} />
      </DetailSection>
      <DetailSection title="Lançamentos do período">
        <StripedList
          empty="Nenhuma despesa no período"
          rows={detail.entries.map((e) => ({
            key: e.id,
            main: `${e.categoria ?? ""}${e.description ? ` · ${e.description}` : ""}`,
            detail: formatDateTime(e.date),
            value: formatCurrency(e.value),
            valueColor: colors.red,
          }))}
        />
      </DetailSection>
    </>
  );
}
