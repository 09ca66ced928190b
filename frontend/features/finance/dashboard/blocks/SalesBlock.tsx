// Block "vendas": top products, the product analyses and the payment methods.
import { Banknote, CreditCard, HandCoins, QrCode, type LucideIcon } from "lucide-react";
import { memo, useState } from "react";
import { Bar, BarChart, Cell, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { CategoryRevenueRow, ProfitableProductRow, SalesDropRow, TopProductRow } from "../../../../domain/derived/rankings";
import type { SlowMover } from "../../../../domain/derived/purchasing";
import { colors } from "../../../../ui/colors";
import type { PaymentIconName } from "../../../../domain/constants";
import { formatCurrency, formatQuantity } from "../../../../domain/money";
import type { Product } from "../../../../domain/records";
import { AbcBadge } from "../../../../ui/AbcBadge";
import { allWhole, type Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { ToggleButton } from "../../../../ui/ToggleButton";
import { BlockCard, EmptyLine, PanelTitle, productName, wholePercent } from "../BlockParts";
import { paymentRows } from "../paymentRows";

export interface SalesBlockProps {
  topProducts: Figure<readonly TopProductRow[]>;
  abcByProduct: Figure<ReadonlyMap<string, string>>;
  productById: ReadonlyMap<string, Product>;
  mostProfitableProducts: Figure<readonly ProfitableProductRow[]>;
  productsWithSalesDrop: Figure<readonly SalesDropRow[]>;
  slowMovingProducts: readonly SlowMover[];
  categoryRevenue: Figure<readonly CategoryRevenueRow[]>;
  paymentTotals: Figure<ReadonlyMap<string, number>>;
  comparisonLabel: Figure<string | null>;
}

const analysisTabs = [
  { id: "profit", label: "Lucrativos" },
  { id: "drop", label: "Queda" },
  { id: "stalled", label: "Encalhados" },
  { id: "category", label: "Categorias" },
] as const;

type AnalysisTab = (typeof analysisTabs)[number]["id"];

const paymentIcons: Record<PaymentIconName, LucideIcon> = { Banknote, CreditCard, QrCode, HandCoins };

function Row({ rank, name, detail, value, valueColor = colors.cream }: { rank?: string; name: string; detail?: string; value: string; valueColor?: string }) {
  return (
    <div className="flex items-center justify-between gap-2 text-xs">
      <div className="flex min-w-0 items-center gap-2">
        {rank ? <span className="w-5 font-bold" style={{ color: colors.brass }}>{rank}</span> : null}
        <div className="min-w-0">
          <div className="truncate font-semibold" style={{ color: colors.cream }}>{name}</div>
          {detail ? <div style={{ color: colors.mutedSoft }}>{detail}</div> : null}
        </div>
      </div>
      <span className="shrink-0 font-semibold" style={{ color: valueColor }}>{value}</span>
    </div>
  );
}

function Analyses(props: SalesBlockProps) {
  const [tab, setTab] = useState<AnalysisTab>("profit");
  const name = (id: string) => productName(props.productById.get(id));
  let content;
  if (tab === "profit") {
    content = (
      <Shown figure={props.mostProfitableProducts}>
        {(rows) => rows.length === 0 ? <EmptyLine>Sem vendas no período</EmptyLine> : rows.map((row, i) => (
          <Row key={row.productId} rank={`${i + 1}º`} name={name(row.productId)} detail={`${wholePercent(row.revenue > 0 ? (row.profit / row.revenue) * 100 : 0)} de margem`} value={formatCurrency(row.profit)} />
        ))}
      </Shown>
    );
  } else if (tab === "drop") {
    content = (
      <Shown figure={allWhole(props.productsWithSalesDrop, props.comparisonLabel)}>
        {([rows, label]) => rows.length === 0 ? <EmptyLine>Nenhuma queda relevante neste comparativo</EmptyLine> : (
          <>
            {rows.map((row) => (
              <Row key={row.productId} name={name(row.productId)} detail={`${formatQuantity(row.currentQty)} un agora · ${formatQuantity(row.previousQty)} un antes`} value={`−${formatQuantity(row.drop)} un`} valueColor={colors.red} />
            ))}
            {label ? <div className="text-[10px]" style={{ color: colors.mutedSoft }}>{label}</div> : null}
          </>
        )}
      </Shown>
    );
  } else if (tab === "stalled") {
    content = props.slowMovingProducts.length === 0 ? <EmptyLine>Nenhum excesso sem giro nos últimos 30 dias</EmptyLine> : props.slowMovingProducts.map((row) => (
      <Row
        key={row.productId}
        name={name(row.productId)}
        detail={`${formatQuantity(row.qty)} ${props.productById.get(row.productId)?.unit || "un"} em estoque · ${formatQuantity(row.soldQty)} ${row.soldQty === 1 ? "vendida" : "vendidas"} em 30 dias`}
        value={formatCurrency(row.stockValue)}
      />
    ));
  } else {
    // A chart draws nothing while it waits.
    content = (
      <Shown figure={props.categoryRevenue} pending={null}>
        {(rows) => rows.length === 0 ? <EmptyLine>Nenhuma venda no período</EmptyLine> : (
          <div style={{ height: 240 }}>
            <ResponsiveContainer width="100%" height={240}>
              <BarChart data={[...rows]} layout="vertical" margin={{ top: 4, right: 12, left: 4, bottom: 4 }}>
                <XAxis type="number" hide />
                <YAxis type="category" dataKey="name" width={96} tick={{ fill: colors.muted, fontSize: 11 }} stroke={colors.border} />
                <Tooltip formatter={(value) => [formatCurrency(Number(value)), "Faturamento"]} contentStyle={{ background: colors.panel, border: `1px solid ${colors.border}`, borderRadius: 10, color: colors.cream }} />
                <Bar dataKey="value" radius={[0, 6, 6, 0]} isAnimationActive={false}>
                  {rows.map((row) => <Cell key={row.categoryId} fill={row.color ?? colors.brass} />)}
                </Bar>
              </BarChart>
            </ResponsiveContainer>
          </div>
        )}
      </Shown>
    );
  }
  return (
    <div>
      <PanelTitle>Análises de produtos</PanelTitle>
      <div className="mb-2 flex flex-wrap gap-1.5">
        {analysisTabs.map((t) => <ToggleButton key={t.id} active={tab === t.id} onClick={() => setTab(t.id)}>{t.label}</ToggleButton>)}
      </div>
      <div className="flex flex-col gap-2">{content}</div>
    </div>
  );
}

function Payments({ paymentTotals }: { paymentTotals: Figure<ReadonlyMap<string, number>> }) {
  return (
    <div>
      <PanelTitle>Vendas por forma de pagamento</PanelTitle>
      <Shown figure={paymentTotals}>{(totals) => <PaymentShares paymentTotals={totals} />}</Shown>
    </div>
  );
}

function PaymentShares({ paymentTotals }: { paymentTotals: ReadonlyMap<string, number> }) {
  const rows = paymentRows(paymentTotals);
  const slices = rows.filter((row) => row.value > 0);
  const sum = slices.reduce((total, row) => total + row.value, 0);
  const data = slices.length > 0 ? slices : [{ id: "none", label: "Sem vendas", value: 1, color: colors.border }];
  return (
    <div>
      <div className="flex flex-wrap items-center gap-4">
        <div className="relative" style={{ width: 150, height: 150 }}>
          <PieChart width={150} height={150}>
            <Pie data={data} dataKey="value" nameKey="label" innerRadius={43} outerRadius={65} paddingAngle={data.length > 1 ? 2 : 0} stroke="none" isAnimationActive={false}>
              {data.map((row) => <Cell key={row.id} fill={row.color} />)}
            </Pie>
          </PieChart>
          <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center">
            <span className="text-[10px]" style={{ color: colors.mutedSoft }}>Total</span>
            <span className="text-xs font-bold" style={{ color: colors.cream }}>{formatCurrency(sum)}</span>
          </div>
        </div>
        <div className="flex min-w-[12rem] flex-1 flex-col gap-1">
          {rows.map((row) => {
            const Icon = paymentIcons[row.icon];
            return (
              <div key={row.id} className="flex items-center justify-between gap-2 text-xs" data-payment={row.id}>
                <span className="flex items-center gap-1.5" style={{ color: colors.muted }}>
                  <span className="inline-block h-2 w-2 rounded-full" style={{ background: row.color }} />
                  <Icon size={12} /> {row.label}
                </span>
                <span>
                  <span className="font-semibold" style={{ color: row.value > 0 ? colors.sage : colors.mutedSoft }}>{formatCurrency(row.value)}</span>
                  {row.share !== null ? <span className="ml-1" style={{ color: colors.mutedSoft }}>{wholePercent(row.share)}</span> : null}
                </span>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}

export const SalesBlock = memo(function SalesBlock(props: SalesBlockProps) {
  return (
    <BlockCard title="Análises de vendas">
      <div>
        <PanelTitle>Produtos mais vendidos no período</PanelTitle>
        <Shown figure={allWhole(props.topProducts, props.abcByProduct)}>
          {([topProducts, abcByProduct]) => topProducts.length === 0 ? (
            <EmptyLine>Nenhuma venda no período</EmptyLine>
          ) : (
            <div className="flex flex-col gap-2">
              {topProducts.map((row, i) => {
                const product = props.productById.get(row.productId);
                return (
                  <div key={row.productId} className="flex items-center justify-between gap-2 text-xs">
                    <div className="flex min-w-0 items-center gap-2">
                      <span className="w-5 font-bold" style={{ color: colors.brass }}>{i + 1}º</span>
                      <AbcBadge abcClass={abcByProduct.get(row.productId)} />
                      <div className="min-w-0">
                        <div className="truncate font-semibold" style={{ color: colors.cream }}>{productName(product)}</div>
                        <div style={{ color: colors.mutedSoft }}>{formatQuantity(row.qty)} {product?.unit ?? "un"}</div>
                      </div>
                    </div>
                    <span className="font-semibold" style={{ color: colors.cream }}>{formatCurrency(row.value)}</span>
                  </div>
                );
              })}
            </div>
          )}
        </Shown>
      </div>
      <Analyses {...props} />
      <Payments paymentTotals={props.paymentTotals} />
    </BlockCard>
  );
});
