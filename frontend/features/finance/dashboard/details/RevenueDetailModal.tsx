// "Faturamento — detalhes": time windows, today's hours and profit per product, over every sale.
import { DollarSign } from "lucide-react";
import { useMemo } from "react";
import { mapFigure, type Figure } from "../../../../domain/figure";
import { saleLinesOf } from "../../../../domain/derived/saleLines";
import { colors } from "../../../../ui/colors";
import { formatCurrency, formatQuantity } from "../../../../domain/money";
import type { Movement, Product } from "../../../../domain/records";
import { Shown } from "../../../../ui/HistoryPending";
import { Modal } from "../../../../ui/Modal";
import { productName, wholePercent } from "../BlockParts";
import { DetailSection, FigureCard, StripedList } from "./DetailParts";
import { marginPercent, profitByProduct, recentRevenue, revenueWindowStart } from "./revenueDetail";

export interface RevenueDetailModalProps {
  /** The sale lines dated from an instant on: the windows and today's hours read only the last day. */
  saleLinesSince(instant: number): Figure<readonly Movement[]>;
  /** Every movement: the profit per product reads every sale ever made. */
  movements: Figure<readonly Movement[]>;
  productById: ReadonlyMap<string, Product>;
  onClose(): void;
}

export function RevenueDetailModal({ saleLinesSince, movements, productById, onClose }: RevenueDetailModalProps) {
  const recent = useMemo(() => {
    const now = Date.now();
    return mapFigure(saleLinesSince(revenueWindowStart(now)), (lines) => recentRevenue(lines, productById, now));
  }, [saleLinesSince, productById]);
  const products = useMemo(() => mapFigure(movements, (list) => profitByProduct(saleLinesOf(list), productById)), [movements, productById]);
  return (
    <Modal wide title="Faturamento — detalhes" subtitle="Vendas, lucro e desempenho por produto" icon={DollarSign} iconColor={colors.sage} onClose={onClose}>
      <Shown figure={recent} block>
        {(figures) => (
          <>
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
          </>
        )}
      </Shown>
      <DetailSection title="Lucro por produto">
        <div data-product-profits>
          <Shown figure={products} block>
            {(rows) => (
              <StripedList
                empty="Nenhuma venda registrada ainda"
                rows={rows.map((p) => ({
                  key: p.productId,
                  main: productName(p.product),
                  detail: `${formatQuantity(p.qty)} un`,
                  value: formatCurrency(p.revenue),
                  valueDetail: `${formatCurrency(p.profit)} (${wholePercent(marginPercent(p.profit, p.revenue))})`,
                }))}
              />
            )}
          </Shown>
        </div>
      </DetailSection>
    </Modal>
  );
}
