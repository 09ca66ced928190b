// "Vendas canceladas — detalhes": the period's cancellations.
import { Ban } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../../ui/colors";
import { formatDateTime } from "../../../../domain/dates";
import { formatCurrency } from "../../../../domain/money";
import type { CancelledSale } from "../../../../domain/records";
import { mapFigure, type Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { Modal } from "../../../../ui/Modal";
import { cancelledSalesDetail, itemsText, type CancelledSalesDetail } from "./cancelledSalesDetail";
import { DetailSection, FigureCard, StripedList } from "./DetailParts";

export function CancelledSalesDetailModal({ cancelledSalesInPeriod, onClose }: { cancelledSalesInPeriod: Figure<readonly CancelledSale[]>; onClose(): void }) {
  const detail = useMemo(() => mapFigure(cancelledSalesInPeriod, cancelledSalesDetail), [cancelledSalesInPeriod]);
  return (
    <Modal wide title="Vendas canceladas — detalhes" subtitle="Cancelamentos do período" icon={Ban} iconColor={colors.red} onClose={onClose}>
      <Shown figure={detail} block>{(cancelled) => <Cancellations detail={cancelled} />}</Shown>
    </Modal>
  );
}

function Cancellations({ detail }: { detail: CancelledSalesDetail }) {
  return (
    <>
      <div className="grid gap-3 sm:grid-cols-3">
        <FigureCard label="Cancelamentos" value={detail.count} sub={`${itemsText(detail.items)} no total`} />
        <FigureCard label="Valor cancelado" value={formatCurrency(detail.total)} color={colors.red} sub="que voltou pro estoque" />
        <FigureCard label="Ticket médio" value={formatCurrency(detail.ticket)} sub="por cancelamento" />
      </div>
      <DetailSection title="Cancelamentos do período">
        <StripedList
          empty="Nenhuma venda cancelada no período"
          rows={detail.entries.map((sale) => ({
            key: sale.id,
            main: sale.operatorName || "Operador não identificado",
            detail: `${itemsText(sale.itemCount || 0)} · ${formatDateTime(sale.date)}`,
            value: formatCurrency(sale.total),
            valueColor: colors.red,
          }))}
        />
      </DetailSection>
    </>
  );
}
