// The period's revenue as an area chart, by day, week or month.
import { Area, AreaChart, CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import { colors } from "../../../ui/colors";
import { axisTick, formatCurrency } from "../../../domain/money";
import { ToggleButton } from "../../../ui/ToggleButton";
import { Card } from "../../../ui/Card";
import { noGridLines, plainTick, useCategoryAxis } from "../../../ui/chartTicks";
import type { ChartGrouping, RevenueBucket } from "../../../domain/derived/revenueBuckets";

const groupings: readonly { id: ChartGrouping; label: string }[] = [
  { id: "dia", label: "Dia" },
  { id: "semana", label: "Semana" },
  { id: "mes", label: "Mês" },
];

export interface RevenueChartProps {
  buckets: readonly RevenueBucket[];
  grouping: string;
  onGrouping: (g: ChartGrouping) => void;
  /** False while the chart's box stands empty, at its size, until the screen's first view is painted. */
  drawn?: boolean;
}

const tickStyle = { fill: "var(--c-muted-soft)", fontSize: 11 };
const valueTick = plainTick(tickStyle);
const margin = { top: 8, right: 8, bottom: 0, left: 0 };
const valueAxisWidth = 44;

export function RevenueChart({ buckets, grouping, onGrouping, drawn = true }: RevenueChartProps) {
  const axis = useCategoryAxis(buckets, tickStyle, margin.left + margin.right + valueAxisWidth);
  return (
    <Card className="flex flex-col gap-3 p-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h3 className="text-sm font-semibold" style={{ color: colors.cream }}>Faturamento por período</h3>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>Veja o ritmo das vendas por dia, semana ou mês.</div>
        </div>
        <div className="flex gap-1">
          {groupings.map((g) => (
            <ToggleButton key={g.id} active={grouping === g.id} onClick={() => onGrouping(g.id)}>{g.label}</ToggleButton>
          ))}
        </div>
      </div>
      {buckets.length === 0 ? (
        <div className="py-10 text-center text-xs" style={{ color: colors.mutedSoft }}>Registre uma venda para acompanhar o faturamento.</div>
      ) : (
        // Measured once drawn: the empty box's measure would lay out the whole new page inside the first view's task.
        <div ref={drawn ? axis.box : undefined} style={{ height: 240 }} data-chart="revenue" aria-busy={drawn ? undefined : true}>
          {drawn ? (
            <ResponsiveContainer width="100%" height="100%">
              <AreaChart data={buckets as RevenueBucket[]} margin={margin}>
                <defs>
                  <linearGradient id="historyRevenue" x1="0" y1="0" x2="0" y2="1">
                    <stop offset="0%" stopColor="var(--c-brass)" stopOpacity={0.45} />
                    <stop offset="100%" stopColor="var(--c-brass)" stopOpacity={0.02} />
                  </linearGradient>
                </defs>
                <CartesianGrid stroke="var(--c-border)" strokeDasharray="3 3" vertical={false} verticalCoordinatesGenerator={noGridLines} />
                <XAxis dataKey="key" ticks={axis.ticks} interval={0} tickFormatter={axis.label} tick={axis.tick} tickLine={false} axisLine={false} />
                <YAxis tickFormatter={axisTick} interval={0} tick={valueTick} tickLine={false} axisLine={false} width={valueAxisWidth} />
                <Tooltip
                  labelFormatter={axis.label}
                  contentStyle={{ background: "var(--c-panel)", border: "1px solid var(--c-border)", borderRadius: 10, color: "var(--c-cream)" }}
                  formatter={(value, name) => (name === "revenue" ? [formatCurrency(Number(value)), "Faturamento"] : [String(value), "Vendas"])}
                />
                <Area type="monotone" dataKey="revenue" stroke={colors.brass} strokeWidth={2} fill="url(#historyRevenue)" isAnimationActive={false} />
                <Area type="monotone" dataKey="count" stroke="transparent" fill="transparent" isAnimationActive={false} />
              </AreaChart>
            </ResponsiveContainer>
          ) : null}
        </div>
      )}
    </Card>
  );
}
