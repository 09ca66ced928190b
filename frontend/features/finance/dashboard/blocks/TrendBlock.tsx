// Block "tendencia": the period's revenue per day or month.
import { memo } from "react";
import { Area, AreaChart, CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { SalesTrend } from "../../../../domain/derived/salesTrend";
import { colors } from "../../../../ui/colors";
import { noGridLines, plainTick, useCategoryAxis } from "../../../../ui/chartTicks";
import { axisTick, formatCurrency } from "../../../../domain/money";
import { BlockCard, EmptyLine } from "../BlockParts";

const tickStyle = { fill: colors.mutedSoft, fontSize: 11 };
const valueTick = plainTick(tickStyle);
const margin = { top: 8, right: 8, left: 0, bottom: 0 };
const valueAxisWidth = 44;

export const TrendBlock = memo(function TrendBlock({ salesTrend }: { salesTrend: SalesTrend }) {
  const axis = useCategoryAxis(salesTrend.data, tickStyle, margin.left + margin.right + valueAxisWidth);
  const total = salesTrend.data.reduce((sum, bucket) => sum + bucket.value, 0);
  const empty = salesTrend.data.length === 0 || salesTrend.data.every((bucket) => bucket.value === 0);
  return (
    <BlockCard title={salesTrend.title} subtitle={`total ${formatCurrency(total)}`}>
      {empty ? (
        <EmptyLine>{salesTrend.emptyMessage}</EmptyLine>
      ) : (
        <div ref={axis.box} style={{ height: 230 }}>
          <ResponsiveContainer width="100%" height={230}>
            <AreaChart data={salesTrend.data} margin={margin}>
              <defs>
                <linearGradient id="dashboard-trend-fill" x1="0" y1="0" x2="0" y2="1">
                  <stop offset="0%" stopColor={colors.brass} stopOpacity={0.35} />
                  <stop offset="100%" stopColor={colors.brass} stopOpacity={0} />
                </linearGradient>
              </defs>
              <CartesianGrid stroke={colors.borderSoft} strokeDasharray="3 3" vertical={false} verticalCoordinatesGenerator={noGridLines} />
              <XAxis dataKey="key" ticks={axis.ticks} interval={0} tickFormatter={axis.label} tick={axis.tick} stroke={colors.border} />
              <YAxis tickFormatter={axisTick} interval={0} tick={valueTick} stroke={colors.border} width={valueAxisWidth} />
              <Tooltip
                labelFormatter={axis.label}
                formatter={(value) => [formatCurrency(Number(value)), "Faturamento"]}
                contentStyle={{ background: colors.panel, border: `1px solid ${colors.border}`, borderRadius: 10, color: colors.cream }}
              />
              <Area type="monotone" dataKey="value" stroke={colors.brass} strokeWidth={2} fill="url(#dashboard-trend-fill)" dot={{ r: 2.5, fill: colors.brass }} isAnimationActive={false} />
            </AreaChart>
          </ResponsiveContainer>
        </div>
      )}
    </BlockCard>
  );
});
