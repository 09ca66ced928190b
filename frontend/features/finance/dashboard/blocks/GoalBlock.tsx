// Block "meta": the month's goal, this month against the last and the next 7 days.
import { memo } from "react";
import { ArrowDown, ArrowUp, Target } from "lucide-react";
import type { CashProjection } from "../../../../domain/derived/cashRegister";
import type { MonthlyComparison } from "../../../../domain/derived/comparisons";
import { colors, tint } from "../../../../ui/colors";
import { formatDayMonth } from "../../../../domain/dates";
import { countText, formatCount, formatCurrency } from "../../../../domain/money";
import { Button } from "../../../../ui/Button";
import type { Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { BlockCard, LinkButton, PanelTitle, wholePercent } from "../BlockParts";
import { forecastSentence, goalPace } from "../goalPace";

export interface GoalBlockProps {
  monthlyComparison: Figure<MonthlyComparison>;
  /** This month's sales goal, 0 without one. */
  goal: number;
  billsNext7Days: readonly unknown[];
  billsNext7Total: number;
  cashProjection: Figure<CashProjection>;
  onEditGoal(): void;
  onOpenBills(): void;
  now: number;
}

function Tile({ label, value, color = colors.cream }: { label: string; value: number; color?: string }) {
  return (
    <div className="rounded-xl p-2" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }}>
      <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
      <div className="text-sm font-bold" style={{ color }}>{formatCurrency(value)}</div>
    </div>
  );
}

function MonthGoal({ goal, month, now, onEditGoal }: { goal: number; month: Figure<MonthlyComparison>; now: number; onEditGoal(): void }) {
  if (!(goal > 0)) {
    return (
      <div className="flex flex-col items-start gap-2">
        <div className="font-semibold" style={{ color: colors.cream }}>Dê uma direção clara para este mês</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>Defina uma meta e acompanhe diariamente seu progresso.</div>
        <Button onClick={onEditGoal}><Target size={15} /> Definir meta do mês</Button>
      </div>
    );
  }
  return <Shown figure={month}>{({ cur }) => <GoalPace goal={goal} revenue={cur.receita} now={now} />}</Shown>;
}

function GoalPace({ goal, revenue, now }: { goal: number; revenue: number; now: number }) {
  const pace = goalPace(goal, revenue, now);
  const barColor = pace.reached ? colors.sage : colors.brass;
  return (
    <div className="flex flex-col gap-2" data-goal>
      <div className="flex items-baseline justify-between gap-2">
        <div className="text-2xl font-bold" style={{ color: colors.cream }}>{formatCurrency(revenue)}</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>meta {formatCurrency(goal)}</div>
      </div>
      <div className="h-2 rounded-full" style={{ background: tint(barColor, 15) }}>
        <div className="h-2 rounded-full" style={{ width: `${Math.min(100, pace.percent)}%`, background: barColor }} />
      </div>
      <div className="text-xs" style={{ color: barColor }}>
        {wholePercent(pace.percent)} atingido{pace.reached ? " · meta batida!" : ""}
      </div>
      <div className="grid grid-cols-3 gap-2">
        <Tile label="Realizado" value={revenue} />
        <Tile label="Falta" value={pace.remaining} color={pace.remaining === 0 ? colors.sage : colors.cream} />
        <Tile label="Previsão" value={pace.forecast} color={pace.forecast >= goal ? colors.sage : colors.red} />
      </div>
      <div className="text-[11px]" style={{ color: colors.mutedSoft }}>{forecastSentence(pace.day)}</div>
    </div>
  );
}

function MonthRow({ label, value, pct }: { label: string; value: string; pct: number }) {
  const up = pct >= 0;
  const color = up ? colors.sage : colors.red;
  const Arrow = up ? ArrowUp : ArrowDown;
  return (
    <div className="flex items-center justify-between gap-2 text-sm">
      <span style={{ color: colors.muted }}>{label}</span>
      <span className="flex items-center gap-2">
        <span className="font-semibold" style={{ color: colors.cream }}>{value}</span>
        <span className="inline-flex items-center gap-0.5 rounded-full px-1.5 py-0.5 text-[10px] font-bold" style={{ color, background: tint(color, 15) }}>
          <Arrow size={10} /> {wholePercent(Math.abs(pct))}
        </span>
      </span>
    </div>
  );
}

export const GoalBlock = memo(function GoalBlock({ monthlyComparison, goal, billsNext7Days, billsNext7Total, cashProjection, onEditGoal, onOpenBills, now }: GoalBlockProps) {
  const count = billsNext7Days.length;
  return (
    <BlockCard title="Metas e finanças">
      <div>
        <PanelTitle link={<LinkButton onClick={onEditGoal}>{goal > 0 ? "editar meta" : "definir meta"}</LinkButton>}>Meta de vendas do mês</PanelTitle>
        <MonthGoal goal={goal} month={monthlyComparison} now={now} onEditGoal={onEditGoal} />
      </div>
      <div data-month-comparison>
        <PanelTitle>Comparativo mês a mês</PanelTitle>
        <Shown figure={monthlyComparison}>
          {(month) => (
            <div className="flex flex-col gap-1.5">
              <MonthRow label="Faturamento" value={formatCurrency(month.cur.receita)} pct={month.receitaPct} />
              <MonthRow label="Lucro bruto" value={formatCurrency(month.cur.lucro)} pct={month.lucroPct} />
              <MonthRow label="Vendas" value={formatCount(month.cur.vendas)} pct={month.vendasPct} />
            </div>
          )}
        </Shown>
        <div className="mt-1 text-[10px]" style={{ color: colors.mutedSoft }}>vs. mês anterior completo</div>
      </div>
      <div>
        <PanelTitle link={<LinkButton onClick={onOpenBills}>ver contas</LinkButton>}>Próximos 7 dias</PanelTitle>
        <div className="grid grid-cols-2 gap-2">
          <div className="rounded-xl p-2" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }}>
            <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>Contas a pagar</div>
            <div className="text-sm font-bold" style={{ color: billsNext7Total > 0 ? colors.red : colors.sage }}>{formatCurrency(billsNext7Total)}</div>
            <div className="text-[10px]" style={{ color: colors.mutedSoft }}>
              {countText(count, "conta", "contas")} até {formatDayMonth(now + 7 * 86_400_000)}
            </div>
          </div>
          <div className="rounded-xl p-2" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }} data-cash-projection>
            <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>Caixa projetado</div>
            <Shown figure={cashProjection}>
              {(projection) => (
                <>
                  <div className="text-sm font-bold" style={{ color: projection.projectedBalance >= 0 ? colors.sage : colors.red }}>{formatCurrency(projection.projectedBalance)}</div>
                  <div className="text-[10px]" style={{ color: colors.mutedSoft }}>
                    {projection.hasOpenSession ? `caixa atual ${formatCurrency(projection.currentBalance)}` : "nenhum caixa aberto"}
                  </div>
                </>
              )}
            </Shown>
          </div>
        </div>
      </div>
    </BlockCard>
  );
});
