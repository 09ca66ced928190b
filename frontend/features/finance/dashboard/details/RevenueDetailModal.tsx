// "Faturamento — detalhes": time windows, today's hours and profit per product, over every sale.
import { DollarSign } from "lucide-react";
import { useMemo } from "react";
import { saleLinesOf } from "../../../../domain/derived/saleLines";
import { colors } from "../../../../ui/colors";
import { formatCurrency, formatQuantity } from "../../../../domain/money";
import type { Movement, Product } from "../../../../domain/records";
import { Modal } from "../../../../ui/Modal";
import { productName, wholePercent } from "../BlockParts";
import { DetailSection, FigureCard, StripedList } from "./DetailParts";
import { marginPercent, revenueDetail } from "./revenueDetail";

export function RevenueDetailModal({ movements, productById, onClose }: { movements: readonly Movement[]; productById: ReadonlyMap<string, Product>; onClose(): void }) {
  const figures = useMemo(() => revenueDetail(saleLinesOf(movements), productById, Date.now()), [movements, productById]);
  return (
    <Modal wide title="Faturamento — detalhes" subtitle="Vendas, lucro e desempenho por produto" icon={DollarSign} iconColor={colors.sage} onClose={onClose}>
      <div className="grid gap-3 sm:grid-cols-3">
        {figures.windows.map(({ hours, summary: w }) => (
          <FigureCard key={hours} label={`Últimas ${hours}h`} value={formatCurrency(w.revenue)} color={colors.sage} sub={`lucro ${formatCurrency(w.profit)} · ${w.count} ${w.count === 1 ? "venda" : "vendas"}`} />
        ))}
      </div>
      <DetailSection title="Faturamento por hora — hoje">
        <StripedList
          empty="Nenhuma venda hoje ainda"
          rows={figures.hours.map((h) => ({ key: String(h.hour), main: `${h.hour}h`, value: formatCurrency(h.revenue), valueDetail: `lucro ${formatCurrency(h.profit)}` }))}
        />
      </DetailSection>
      <DetailSection title="Lucro por produto">
        <StripedList
          empty="Nenhuma venda registrada ainda"
          rows={figures.products.map((p) => ({
            key: p.productId,
            main: productName(p.product),
            detail: `${formatQuantity(p.qty)} un`,
            value: formatCurrency(p.revenue),
            valueDetail: `${formatCurrency(p.profit)} (${wholePercent(marginPercent(p.profit, p.revenue))})`,
          }))}
        />
      </DetailSection>
    </Modal>
  );
}
