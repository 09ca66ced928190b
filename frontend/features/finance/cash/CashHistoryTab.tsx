import { CheckCircle2, History, ShoppingCart, Users } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { countText, formatCount, formatCurrency } from "../../../domain/money";
import type { CashMovement, CashSession, Operator } from "../../../domain/records";
import { Card } from "../../../ui/Card";
import { KpiCard } from "../../../ui/KpiCard";
import { Select } from "../../../ui/Select";
import { VirtualList } from "../../../ui/VirtualList";
import { HistoryPending, Shown } from "../../../ui/HistoryPending";
import { mapFigure, waiting, type Figure } from "../../../domain/figure";
import {
  filterClosedShifts,
  historyOperators,
  historyOverview,
  isWithoutDifference,
  monthCashMovements,
  monthlyCommissions,
  operatorCashDifferences,
  type ClosedShift,
  type HistoryFilters,
} from "./cashHistory";
import { Line, Section } from "./cashScreenParts";
import { signedCurrency } from "./cashSigned";
import type { Sale } from "../../../domain/derived/salesHistory";

export interface CashHistoryTabProps {
  shifts: readonly ClosedShift[];
  filters: HistoryFilters;
  onFilters(filters: HistoryFilters): void;
  /** The sales of today's local month. */
  monthSales: Figure<readonly Sale[]>;
  cashMovements: readonly CashMovement[];
  operators: readonly Operator[];
  onReport(session: CashSession): void;
}

export function CashHistoryTab({ shifts, filters, onFilters, monthSales, cashMovements, operators, onReport }: CashHistoryTabProps) {
  const now = Date.now();
  const shown = useMemo(() => filterClosedShifts(shifts, filters, now), [shifts, filters, now]);
  const overview = useMemo(() => (shown.whole ? historyOverview(shown.value) : waiting), [shown]);
  const names = useMemo(() => historyOperators(shifts), [shifts]);
  const ranking = useMemo(() => operatorCashDifferences(shifts), [shifts]);
  const today = new Date(now);
  const month = useMemo(() => monthCashMovements(cashMovements, today), [cashMovements, today.getMonth(), today.getFullYear()]); // eslint-disable-line react-hooks/exhaustive-deps
  const commissions = useMemo(() => mapFigure(monthSales, (sales) => monthlyCommissions(sales, operators, today)), [monthSales, operators, today.getMonth(), today.getFullYear()]); // eslint-disable-line react-hooks/exhaustive-deps

  return (
    <div className="space-y-4" data-testid="cash-history">
      <div className="flex flex-wrap gap-2">
        <Select aria-label="Período" value={filters.period} onChange={(e) => onFilters({ ...filters, period: e.target.value as HistoryFilters["period"] })}>
          <option value="todos">Todo o período</option>
          <option value="hoje">Hoje</option>
          <option value="7d">Últimos 7 dias</option>
          <option value="30d">Últimos 30 dias</option>
        </Select>
        <Select aria-label="Operador" value={filters.operator} onChange={(e) => onFilters({ ...filters, operator: e.target.value })}>
          <option value="todos">Todos os operadores</option>
          {names.map((name) => (
            <option key={name} value={name}>{name}</option>
          ))}
        </Select>
        <Select aria-label="Situação" value={filters.status} onChange={(e) => onFilters({ ...filters, status: e.target.value as HistoryFilters["status"] })}>
          <option value="todos">Todas as situações</option>
          <option value="conferido">Conferidos</option>
          <option value="diferenca">Com diferença</option>
        </Select>
      </div>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3" data-testid="cash-history-overview">
        <KpiCard
          icon={History}
          label="Caixas no período"
          value={<Shown figure={shown}>{(list) => formatCount(list.length)}</Shown>}
          sub={<Shown figure={overview} pending={null}>{(o) => countText(o.conferidos, "conferido", "conferidos")}</Shown>}
        />
        <KpiCard
          icon={ShoppingCart}
          label="Vendas no período"
          value={<Shown figure={overview}>{(o) => formatCurrency(o.sales)}</Shown>}
          sub="somatório dos caixas filtrados"
        />
        <Shown figure={overview} pending={<KpiCard icon={CheckCircle2} label="Conferência" value={<HistoryPending />} />}>
          {(o) =>
            o.withDifference > 0 ? (
              <KpiCard icon={CheckCircle2} label="Conferência" value={`${formatCount(o.withDifference)} atenção`} sub="fechamento(s) com diferença" tone="bad" />
            ) : (
              <KpiCard icon={CheckCircle2} label="Conferência" value="Tudo certo" sub="nenhuma diferença encontrada" tone="good" />
            )
          }
        </Shown>
      </div>
      <Card>
        <div data-testid="cash-history-rows">
          <Shown figure={shown} block>
            {(list) => (
              <>
                <VirtualList
                  items={list}
                  itemKey={(shift) => shift.session.id}
                  estimateSize={84}
                  label="Caixas fechados"
                  renderItem={(shift, i) => <HistoryRow shift={shift} first={i === 0} onReport={() => onReport(shift.session)} />}
                />
                {list.length === 0 && (
                  <p className="p-6 text-center text-sm" style={{ color: colors.muted }}>Nenhum caixa fechado encontrado.</p>
                )}
              </>
            )}
          </Shown>
        </div>
      </Card>
      <div className="grid gap-4 lg:grid-cols-3">
        <Section title="Diferença média por operador">
          <ul className="space-y-2 text-sm" data-testid="cash-operator-differences">
            <Shown figure={ranking} pending={<li><HistoryPending /></li>}>
              {(rows) =>
                rows.map((row) => (
                  <li key={row.operator} className="flex justify-between gap-3">
                    <span className="flex items-center gap-2"><Users size={14} color={colors.muted} />{row.operator}</span>
                    <span className="font-semibold" style={{ color: isWithoutDifference(row.mean) ? colors.sage : colors.red }}>
                      {isWithoutDifference(row.mean) ? "sem diferença" : `média ${signedCurrency(row.mean)}`}
                    </span>
                  </li>
                ))
              }
            </Shown>
          </ul>
        </Section>
        <Section title="Movimentações do mês">
          <dl className="space-y-2 text-sm" data-testid="cash-month-movements">
            <Line label={`Sangrias (${formatCount(month.sangrias.count)})`} value={formatCurrency(month.sangrias.total)} />
            <Line label={`Suprimentos (${formatCount(month.suprimentos.count)})`} value={formatCurrency(month.suprimentos.total)} />
          </dl>
        </Section>
        {(!commissions.whole || commissions.value.length > 0) && (
          <Section title="Comissões do mês">
            <ul className="space-y-2 text-sm" data-testid="cash-commissions">
              <Shown figure={commissions} pending={<li><HistoryPending /></li>}>
                {(rows) =>
                  rows.map((row) => (
                    <li key={row.name} className="flex justify-between gap-3">
                      <span>
                        {row.name}
                        <span className="block text-xs" style={{ color: colors.muted }}>
                          {row.pct}% de {formatCurrency(row.total)}
                        </span>
                      </span>
                      <span className="font-semibold">{formatCurrency(row.commission)}</span>
                    </li>
                  ))
                }
              </Shown>
            </ul>
          </Section>
        )}
      </div>
    </div>
  );
}

function HistoryRow({ shift, first, onReport }: { shift: ClosedShift; first: boolean; onReport(): void }) {
  const { session } = shift;
  return (
    <div
      className="grid grid-cols-2 items-center gap-3 p-4 text-sm md:grid-cols-6"
      style={first ? undefined : { borderTop: `1px solid ${colors.border}` }}
      data-testid="cash-history-row"
    >
      <div className="md:col-span-2">
        <div className="font-semibold">{formatDateTime(session.openedAt)}</div>
        <div className="text-xs" style={{ color: colors.muted }}>até {formatDateTime(session.closedAt!)}</div>
      </div>
      <div>
        <div className="text-xs" style={{ color: colors.muted }}>OPERADOR</div>
        <div>{shift.operator}</div>
      </div>
      <div>
        <div className="text-xs" style={{ color: colors.muted }}>VENDAS</div>
        <div className="font-semibold"><Shown figure={shift.totals}>{(t) => formatCurrency(t.salesTotal)}</Shown></div>
        <div className="text-xs" style={{ color: colors.muted }}>
          <Shown figure={shift.totals} pending={null}>{(t) => countText(t.salesCount, "venda", "vendas")}</Shown>
        </div>
      </div>
      <div>
        <div className="text-xs" style={{ color: colors.muted }}>DINHEIRO</div>
        <div className="font-semibold">{formatCurrency(session.countedAmount ?? 0)}</div>
        <div className="text-xs" style={{ color: colors.muted }}>
          <Shown figure={shift.totals} pending={null}>{(t) => `esperado ${formatCurrency(t.expectation.expected)}`}</Shown>
        </div>
      </div>
      <div className="flex flex-col items-end gap-1">
        <Shown figure={shift.totals}>
          {(t) => (
            <span className="rounded-full px-2 py-0.5 text-xs font-semibold" style={{ color: t.difference === 0 ? colors.sage : colors.red }}>
              {t.difference === 0 ? "Conferido" : `Dif. ${signedCurrency(t.difference)}`}
            </span>
          )}
        </Shown>
        <button type="button" className="text-xs font-semibold" style={{ color: colors.brass }} onClick={onReport}>
          Ver conferência →
        </button>
      </div>
    </div>
  );
}
