// Block "estoque": stock value by category, value at risk, expiry and replenishment.
import { memo } from "react";
import { PackagePlus } from "lucide-react";
import type { ChartSlice } from "../../../../domain/derived/stockIndicators";
import { minStockOf } from "../../../../domain/derived/stockIndicators";
import { colors, tint } from "../../../../ui/colors";
import { expiryBadge } from "../../../../ui/badges";
import { formatDateOnly } from "../../../../domain/dates";
import { formatCount, formatCurrency, formatQuantity } from "../../../../domain/money";
import type { Product } from "../../../../domain/records";
import { Button } from "../../../../ui/Button";
import { BlockCard, EmptyLine, LinkButton, PanelTitle, productName, wholePercent } from "../BlockParts";
import { valueAtRisk, valueAtRiskSentence } from "../valueAtRisk";

export interface StockBlockProps {
  chartData: readonly ChartSlice[];
  lowStock: readonly Product[];
  expiringProducts: readonly Product[];
  onOpenStock(): void;
  onReplenishProduct(product: Product): void;
  now: number;
}

function CategoryValues({ chartData }: { chartData: readonly ChartSlice[] }) {
  if (chartData.length === 0) return <EmptyLine>Sem produtos cadastrados</EmptyLine>;
  const total = chartData.reduce((sum, row) => sum + row.value, 0);
  const largest = Math.max(...chartData.map((row) => row.value));
  return (
    <div className="flex flex-col gap-2">
      {chartData.map((row) => (
        <div key={row.name} className="text-xs">
          <div className="flex items-center justify-between gap-2">
            <span className="flex items-center gap-1.5" style={{ color: colors.muted }}>
              <span className="inline-block h-2 w-2 rounded-full" style={{ background: row.color }} />
              {row.name}
            </span>
            <span style={{ color: colors.cream }}>
              {formatCurrency(row.value)} <span style={{ color: colors.mutedSoft }}>{wholePercent(total > 0 ? (row.value / total) * 100 : 0)}</span>
            </span>
          </div>
          <div className="mt-1 h-1.5 rounded-full" style={{ background: tint(row.color, 15) }}>
            <div className="h-1.5 rounded-full" style={{ width: `${Math.max(4, (row.value / largest) * 100)}%`, background: row.color }} />
          </div>
        </div>
      ))}
    </div>
  );
}

export const StockBlock = memo(function StockBlock({ chartData, lowStock, expiringProducts, onOpenStock, onReplenishProduct, now }: StockBlockProps) {
  const risk = valueAtRisk(lowStock);
  return (
    <BlockCard title="Estoque">
      <div>
        <PanelTitle>Valor de estoque por categoria</PanelTitle>
        <CategoryValues chartData={chartData} />
      </div>
      <div className="rounded-xl p-3" style={{ background: tint(colors.red, 8), border: `1px solid ${tint(colors.red, 25)}` }} data-value-at-risk>
        <div className="text-xs font-semibold uppercase" style={{ color: colors.muted }}>Valor em risco</div>
        <div className="text-xl font-bold" style={{ color: colors.red }}>{formatCurrency(risk)}</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>{valueAtRiskSentence(lowStock.length)}</div>
        {lowStock.length > 0 ? <LinkButton color={colors.red} onClick={onOpenStock}>Ver estoque em risco →</LinkButton> : null}
      </div>
      <div>
        <PanelTitle>Produtos próximos da validade</PanelTitle>
        {expiringProducts.length === 0 ? (
          <EmptyLine>Nenhum alerta de validade.</EmptyLine>
        ) : (
          <div className="flex flex-col gap-1.5">
            {expiringProducts.slice(0, 3).map((product) => {
              const badge = expiryBadge(product.expiryDate, now);
              return (
                <div key={product.id} className="flex items-center justify-between gap-2 text-xs">
                  <span style={{ color: colors.cream }}>{productName(product)}</span>
                  <span style={{ color: badge?.color ?? colors.mutedSoft }}>{badge?.label ?? formatDateOnly(product.expiryDate ?? "")}</span>
                </div>
              );
            })}
            {expiringProducts.length > 3 ? <LinkButton onClick={onOpenStock}>Ver todos ({formatCount(expiringProducts.length)}) →</LinkButton> : null}
          </div>
        )}
      </div>
      <div>
        <PanelTitle link={lowStock.length > 0 ? <LinkButton onClick={onOpenStock}>ver estoque</LinkButton> : undefined}>Produtos que precisam repor</PanelTitle>
        {lowStock.length === 0 ? (
          <EmptyLine>Tudo certo por aqui</EmptyLine>
        ) : (
          <div className="flex flex-col gap-2">
            {lowStock.slice(0, 3).map((product) => (
              <div key={product.id} className="flex items-center justify-between gap-2 text-xs" data-replenish={product.id}>
                <div className="min-w-0">
                  <div className="truncate font-semibold" style={{ color: colors.cream }}>{productName(product)}</div>
                  <div style={{ color: colors.mutedSoft }}>
                    {formatQuantity(product.qty)} {product.unit} atual · mínimo {formatQuantity(minStockOf(product))} {product.unit}
                  </div>
                </div>
                <Button variant="ghost" className="!px-3 !py-1 !text-xs" onClick={() => onReplenishProduct(product)}>
                  <PackagePlus size={13} /> Registrar compra
                </Button>
              </div>
            ))}
            {lowStock.length > 3 ? <LinkButton onClick={onOpenStock}>Ver todos os {lowStock.length} produtos →</LinkButton> : null}
          </div>
        )}
      </div>
    </BlockCard>
  );
});
