// The simplified income statement of the period, the profit goal and the breakdowns.
import { Download } from "lucide-react";
import type { ReactNode } from "react";
import type { Period } from "../../store/state";
import type { FiadoDueSummary } from "../../domain/derived/fiadoDueSummary";
import type { CategoryDreRow, OperatorReportRow, PeriodStats } from "../../domain/derived/stats";
import { whole, type Figure } from "../../domain/figure";
import { colors } from "../../ui/colors";
import { ExportButton } from "../../ui/ExportButton";
import { Shown } from "../../ui/HistoryPending";
import { countText, formatCurrency, formatQuantity, oneDecimal } from "../../domain/money";
import { Card } from "../../ui/Card";
import { ProfitGoalInput } from "./ProfitGoalInput";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export interface FinancialReportScreenProps {
  period: Period;
  setPeriod: (id: Period) => void;
  stats: Figure<PeriodStats>;
  categoryDre: Figure<readonly CategoryDreRow[]>;
  expenseDre: Figure<readonly { name: string; value: number }[]>;
  operatorReport?: Figure<readonly OperatorReportRow[]>;
  fiadoDueSummary?: Figure<Pick<FiadoDueSummary, "overdue" | "overdueValue">>;
  profitGoal?: number;
  onSetProfitGoal: (goal: number) => void;
  /** The period report's export: waiting while any figure it writes does. */
  onExport: Figure<() => unknown>;
}

const periods: readonly [Period, string][] = [["hoje", "Hoje"], ["7d", "7 dias"], ["30d", "30 dias"], ["tudo", "Tudo"]];
const signColor = (n: number) => (n >= 0 ? colors.sage : colors.red);

function Section({ title, hint, children }: { title: string; hint?: string; children: ReactNode }) {
  return (
    <Card className="p-4">
      <div className="text-sm font-semibold" style={{ color: colors.cream }}>{title}</div>
      {hint ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{hint}</div> : null}
      <div className="mt-3 flex flex-col gap-2 text-sm">{children}</div>
    </Card>
  );
}

function Row({ label, value, color = colors.cream, rule = false }: { label: string; value: string; color?: string; rule?: boolean }) {
  return (
    <div className="flex justify-between gap-3 pt-1" style={{ borderTop: rule ? `1px solid ${colors.border}` : undefined, fontWeight: rule ? 700 : 400 }}>
      <span style={{ color: colors.muted }}>{label}</span>
      <span style={{ color }}>{value}</span>
    </div>
  );
}

const noOperators = whole<readonly OperatorReportRow[]>([]);
const noOverdue = whole<Pick<FiadoDueSummary, "overdue" | "overdueValue">>({ overdue: [], overdueValue: 0 });

export function FinancialReportScreen(props: FinancialReportScreenProps) {
  const { stats, categoryDre, expenseDre, operatorReport = noOperators, fiadoDueSummary = noOverdue, profitGoal = 0 } = props;
  return (
    <section data-screen="FinancialReportScreen" className="flex flex-col gap-4">
      <div className="text-xs font-semibold tracking-wide" style={{ color: colors.brass }}>GESTÃO FINANCEIRA</div>
      <ScreenHeader title="Relatório de lucro e margem" line="DRE simplificada: faturamento, custo da mercadoria, despesas e lucro.">
        <ExportButton action={props.onExport}><Download size={15} /> Exportar CSV</ExportButton>
      </ScreenHeader>
      <div className="flex gap-2">
        {periods.map(([id, label]) => <ToggleButton key={id} active={props.period === id} onClick={() => props.setPeriod(id)}>{label}</ToggleButton>)}
      </div>
      <div className="grid gap-3 lg:grid-cols-2">
        <Section title="Demonstrativo do resultado">
          <Shown figure={stats}>
            {(s) => (
              <>
                <Row label="Receita de vendas" value={formatCurrency(s.receita)} color={colors.sage} />
                <Row label="(-) Custo das mercadorias vendidas" value={formatCurrency(-s.cmv)} color={colors.red} />
                <Row label="Lucro bruto" value={formatCurrency(s.lucroBruto)} rule />
                <Row label="(-) Despesas operacionais" value={formatCurrency(-s.totalDespesas)} color={colors.red} />
                <Row label="(-) Perdas de estoque" value={formatCurrency(-s.totalPerdas)} color={colors.red} />
                <Row label="Lucro líquido" value={formatCurrency(s.lucroLiquido)} color={signColor(s.lucroLiquido)} rule />
                <Row label="Margem líquida" value={`${oneDecimal(s.margem)}%`} color={signColor(s.margem)} />
              </>
            )}
          </Shown>
        </Section>
        <div className="flex flex-col gap-3">
          <Section title="Meta mensal de lucro" hint="Salva neste computador para o mês atual.">
            <div className="font-bold" data-profit-goal>
              <Shown figure={stats}>
                {(s) => <span style={{ color: s.lucroLiquido >= profitGoal ? colors.sage : colors.brass }}>{`${formatCurrency(s.lucroLiquido)} / ${formatCurrency(profitGoal)}`}</span>}
              </Shown>
            </div>
            <ProfitGoalInput goal={profitGoal} onChange={props.onSetProfitGoal} />
          </Section>
          <Section title="Fiado vencido">
            <Shown figure={fiadoDueSummary}>
              {(fiado) => (
                <>
                  <div className="font-bold" style={{ color: fiado.overdueValue > 0 ? colors.red : colors.sage }}>{formatCurrency(fiado.overdueValue)}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>{countText(fiado.overdue.length, "cobrança vencida.", "cobranças vencidas.")}</div>
                </>
              )}
            </Shown>
          </Section>
        </div>
      </div>
      <div className="grid gap-3 lg:grid-cols-3">
        <Section title="Lucro por categoria">
          <Shown figure={categoryDre}>
            {(rows) => rows.length === 0 ? <Empty text="Sem vendas no período." /> : rows.map((c) => (
              <div key={c.id} className="flex justify-between gap-2">
                <div>
                  <div style={{ color: colors.cream }}>{c.name}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>{`vendas ${formatCurrency(c.revenue)} · margem ${oneDecimal(c.margin)}%`}</div>
                </div>
                <span style={{ color: signColor(c.profit) }}>{formatCurrency(c.profit)}</span>
              </div>
            ))}
          </Shown>
        </Section>
        <Section title="Despesas por categoria">
          <Shown figure={expenseDre}>
            {(rows) => rows.length === 0 ? <Empty text="Sem despesas no período." /> : rows.map((e) => (
              <div key={e.name} className="flex justify-between gap-2"><span style={{ color: colors.cream }}>{e.name}</span><span style={{ color: colors.red }}>{formatCurrency(e.value)}</span></div>
            ))}
          </Shown>
        </Section>
        <Section title="Desempenho por operador">
          <Shown figure={operatorReport}>
            {(rows) => rows.length === 0 ? <Empty text="As próximas vendas registrarão o operador ativo." /> : rows.map((o) => (
              <div key={o.name} className="flex justify-between gap-2">
                <div>
                  <div style={{ color: colors.cream }}>{o.name}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${countText(o.sales, "venda", "vendas")} · ticket ${formatCurrency(o.ticket)} · ${formatQuantity(o.items)} itens`}</div>
                </div>
                <div className="text-right">
                  <div style={{ color: colors.sage }}>{formatCurrency(o.revenue)}</div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>{`lucro ${formatCurrency(o.profit)}`}</div>
                </div>
              </div>
            ))}
          </Shown>
        </Section>
      </div>
    </section>
  );
}

function Empty({ text }: { text: string }) {
  return <div className="text-xs" style={{ color: colors.mutedSoft }}>{text}</div>;
}
