// The opportunities page: what to buy, what sits still, what sells more, and the purchase orders.
import { AlertTriangle, Boxes, CalendarClock, Flame, Gift, PackageSearch, Percent, ShoppingCart, TrendingUp, Wallet, Zap } from "lucide-react";
import { useMemo } from "react";
import { colors, tint } from "../../ui/colors";
import { formatCurrency, formatQuantity, oneDecimal } from "../../domain/money";
import type { Supplier } from "../../domain/records";
import type { Insights } from "../../domain/insights";
import { openWhatsApp } from "../../host/sharing";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { FigureTile } from "../../ui/FigureTile";
import { OpportunityCard, type OpportunityRow } from "./OpportunityCard";
import { daysUntilEmptyText, productLabel, purchaseOrders, purchaseOrderText, signalCount, type SupplierPurchaseOrder } from "./purchaseOrders";

export interface OpportunitiesScreenProps {
  opportunities: Insights | null;
  suppliers?: readonly Supplier[] | null;
  onOpenStock: () => void;
}

const CARD_ROWS = 5;
const FORECAST_TILES = 6;

const staleText = (days: number | null) => (days === null ? "sem vendas registradas" : `${days} dias sem vender`);

async function copyOrder(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    window.prompt("Copie o pedido:", text);
  }
}

function shareOrder(order: SupplierPurchaseOrder): void {
  openWhatsApp(purchaseOrderText(order), order.supplier?.phone ?? "").catch((failure) => console.error("Falha ao abrir o WhatsApp", failure));
}

export function OpportunitiesScreen({ opportunities, suppliers, onOpenStock }: OpportunitiesScreenProps) {
  const orders = useMemo(
    () => (opportunities ? purchaseOrders(opportunities.reorder, suppliers ?? []) : []),
    [opportunities, suppliers],
  );
  if (!opportunities) return null;
  const o = opportunities;
  const rows = <T,>(list: readonly T[], row: (entry: T, i: number) => OpportunityRow) => list.slice(0, CARD_ROWS).map(row);

  return (
    <div className="flex flex-col gap-5 p-6" data-testid="opportunities-screen">
      <div className="premium-page-header flex items-center justify-between gap-3">
        <div>
          <div className="t-eyebrow">ANÁLISE NO PRÓPRIO COMPUTADOR</div>
          <h2 style={{ color: colors.cream }}>Central de Oportunidades</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>
            Ações calculadas a partir do estoque e histórico de vendas, sem IA ou envio de dados.
          </div>
        </div>
        <Button onClick={onOpenStock}><Boxes size={16} />Abrir estoque</Button>
      </div>

      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <FigureTile label="Sinais para agir" value={signalCount(o)} icon={Zap} color={colors.brass} />
        <FigureTile label="Para repor" value={o.reorder.length} icon={ShoppingCart} color={colors.red} />
        <FigureTile label="Capital parado" value={formatCurrency(o.daily.staleCapital)} icon={Wallet} color={colors.red} />
        <FigureTile
          label="Vendido hoje"
          value={<span data-testid="sold-today">{formatCurrency(o.daily.todayRevenue)}</span>}
          icon={TrendingUp}
          color={colors.sage}
        />
      </div>

      {o.anomaly && (
        <div
          className="rounded-2xl px-4 py-3 text-sm"
          data-testid="revenue-anomaly"
          style={{
            background: tint(o.anomaly.type === "alta" ? colors.sage : colors.red, 14),
            color: o.anomaly.type === "alta" ? colors.sage : colors.red,
          }}
        >
          <strong>{o.anomaly.type === "alta" ? "Movimento acima do normal hoje." : "Movimento abaixo do normal hoje."}</strong>
          {` ${formatCurrency(o.anomaly.todayRevenue)} contra média diária de ${formatCurrency(o.anomaly.averageDailyRevenue)} nos últimos 28 dias.`}
        </div>
      )}

      <div className="grid gap-4 lg:grid-cols-2">
        <OpportunityCard
          icon={ShoppingCart}
          color={colors.red}
          title="O que comprar"
          subtitle="Meta de cobertura: 14 dias"
          count={o.reorder.length}
          emptyText="Não há reposições sugeridas com o histórico atual."
          onOpenStock={onOpenStock}
          rows={rows(o.reorder, (e) => ({
            key: e.product.id,
            title: productLabel(e.product),
            detail: `acaba em ${daysUntilEmptyText(e.daysUntilEmpty)} · média ${oneDecimal(e.avgDaily)}/dia`,
            side: (
              <>
                <div style={{ color: colors.brass }}>{`+${formatQuantity(e.suggestedQty)} un`}</div>
                <div className="text-xs" style={{ color: colors.muted }}>{formatCurrency(e.estimatedCost)}</div>
              </>
            ),
          }))}
        />
        <OpportunityCard
          icon={PackageSearch}
          color={colors.red}
          title="Produtos parados"
          subtitle="Sem venda há 30 dias ou mais"
          count={o.stale.length}
          emptyText="Nenhum produto parado identificado."
          onOpenStock={onOpenStock}
          rows={rows(o.stale, (e) => ({
            key: e.product.id,
            title: productLabel(e.product),
            detail: `${staleText(e.daysWithoutSale)} · ${formatQuantity(e.product.qty)} un`,
            side: <span style={{ color: colors.red }}>{formatCurrency(e.capital)}</span>,
          }))}
        />
        <OpportunityCard
          icon={Flame}
          color={colors.sage}
          title="Produtos em alta"
          subtitle="Venda diária cresceu 30% ou mais"
          count={o.hot.length}
          emptyText="É preciso histórico de quatro semanas para detectar tendência."
          onOpenStock={onOpenStock}
          rows={rows(o.hot, (e) => ({
            key: e.product.id,
            title: productLabel(e.product),
            detail: `${oneDecimal(e.recentDaily)}/dia agora · antes ${oneDecimal(e.priorDaily)}/dia`,
            side: <span style={{ color: colors.sage }}>{`+${Math.round(e.increasePct)}%`}</span>,
          }))}
        />
        <OpportunityCard
          icon={Percent}
          color={colors.brass}
          title="Promoções sugeridas"
          subtitle="Libere capital preservando margem"
          count={o.promotionIdeas.length}
          emptyText="Nenhuma promoção segura sugerida: a margem mínima é preservada."
          onOpenStock={onOpenStock}
          rows={rows(o.promotionIdeas, (e) => ({
            key: e.product.id,
            title: productLabel(e.product),
            detail: `${staleText(e.daysWithoutSale)} · preço ${formatCurrency(e.potentialPrice)}`,
            side: <span style={{ color: colors.brass }}>{`-${e.discountPct}%`}</span>,
          }))}
        />
      </div>

      {(o.costAlerts.length > 0 || o.basket.length > 0) && (
        <div className="grid gap-4 lg:grid-cols-2">
          <OpportunityCard
            icon={AlertTriangle}
            color={colors.red}
            title="Alerta de aumento de custo"
            subtitle="Último lote pelo menos 8% mais caro que o anterior."
            count={o.costAlerts.length}
            emptyText="Ainda não há dois lotes comparáveis para alertar."
            onOpenStock={onOpenStock}
            rows={rows(o.costAlerts, (e) => ({
              key: e.product.id,
              title: productLabel(e.product),
              detail: `${formatCurrency(e.previousCost)} → ${formatCurrency(e.latestCost)}${e.supplier ? ` · ${e.supplier}` : ""}`,
              side: <span style={{ color: colors.red }}>{`+${Math.round(e.increasePct)}%`}</span>,
            }))}
          />
          <OpportunityCard
            icon={Gift}
            color={colors.brass}
            title="Sugestões de combo"
            subtitle="Produtos que aparecem juntos nas mesmas vendas."
            count={o.basket.length}
            emptyText="São necessárias pelo menos duas vendas com os mesmos produtos."
            onOpenStock={onOpenStock}
            rows={rows(o.basket, (e) => ({
              key: `${e.first.id}+${e.second.id}`,
              title: `${productLabel(e.first)} + ${productLabel(e.second)}`,
              detail: "boa base para um combo promocional",
              side: <span style={{ color: colors.brass }}>{`${e.count}x`}</span>,
            }))}
          />
        </div>
      )}

      {orders.length > 0 && (
        <Card className="p-4">
          <div className="font-semibold" style={{ color: colors.cream }}>Pedidos de compra por fornecedor</div>
          <div className="mb-3 text-xs" style={{ color: colors.mutedSoft }}>
            Gere uma mensagem a partir das reposições sugeridas; nada é enviado automaticamente.
          </div>
          <ul className="flex flex-col gap-2">
            {orders.map((order) => (
              <li key={order.supplierName} className="flex items-center justify-between gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }} data-testid="purchase-order">
                <div className="min-w-0">
                  <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{order.supplierName}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>
                    {`${order.items.length} ${order.items.length === 1 ? "produto" : "produtos"} · ${formatCurrency(order.estimatedCost)} estimados`}
                  </div>
                </div>
                <div className="flex gap-2">
                  <Button variant="ghost" onClick={() => void copyOrder(purchaseOrderText(order))}>Copiar</Button>
                  <Button onClick={() => shareOrder(order)}>WhatsApp</Button>
                </div>
              </li>
            ))}
          </ul>
        </Card>
      )}

      <Card className="p-4">
        <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}><CalendarClock size={16} />Previsão simples para os próximos 7 dias</div>
        <div className="mb-3 text-xs" style={{ color: colors.mutedSoft }}>Média móvel de 28 dias; não inclui sazonalidade.</div>
        {o.forecast.length === 0 ? (
          <div className="text-sm" style={{ color: colors.mutedSoft }}>A previsão aparece depois de vendas nos últimos 28 dias.</div>
        ) : (
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-3">
            {o.forecast.slice(0, FORECAST_TILES).map((e) => (
              <div key={e.product.id} className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{productLabel(e.product)}</div>
                <div className="text-xs" style={{ color: colors.muted }}>{`~${formatQuantity(e.next7Qty)} un · ${daysUntilEmptyText(e.daysUntilEmpty)}`}</div>
                <div className="text-sm font-semibold" style={{ color: colors.sage }}>{formatCurrency(e.next7Revenue)}</div>
              </div>
            ))}
          </div>
        )}
      </Card>
    </div>
  );
}
