// The simplified income statement of the period, the profit goal and the breakdowns.
import { Download } from "lucide-react";
import type { ReactNode } from "react";
import type { Period } from "../../store/state";
import type { FiadoDueSummary } from "../../domain/derived/fiadoDueSummary";
import type { CategoryDreRow, OperatorReportRow, PeriodStats } from "../../domain/derived/stats";
import { waitsForHistory } from "../../domain/history";
import { colors } from "../../ui/colors";
import { HistoryPending } from "../../ui/HistoryPending";
import { countText, formatCurrency, formatQuantity, oneDecimal } from "../../domain/money";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { ProfitGoalInput } from "./ProfitGoalInput";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export interface FinancialReportScreenProps {
  period: Period;
  setPeriod: (id: Period) => void;
  stats: PeriodStats;
  categoryDre: readonly CategoryDreRow[];
  expenseDre: readonly { name: string; value: number }[];
  operatorReport?: readonly OperatorReportRow[];
  fiadoDueSummary?: Pick<FiadoDueSummary, "overdue" | "overdueValue">;
  profitGoal?: number;
  onSetProfitGoal: (goal: number) => void;
  onExport: () => unknown;
  /** The custom period's dates, when the period is "custom". */
  customFrom?: string;
  customTo?: string;
  /** False until the older history is in; figures that need it wait (loaded when not given). */
  historyLoaded?: boolean;
}

const periods: readonly [Period, string][] = [["hoje", "Hoje"], ["7d", "7 dias"], ["30d", "30 dias"], ["tudo", "Tudo"]];
const signColor = (n: number) => (n >= 0 ? colors.sage : colors.red);

function Section({ title, hint, waiting = false, children }: { title: string; hint?: string; waiting?: boolean; children: ReactNode }) {
  return (
    <Card className="p-4">
      <div className="text-sm font-semibold" style={{ color: colors.cream }}>{title}</div>
      {hint ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{hint}</div> : null}
      <div className="mt-3 flex flex-col gap-2 text-sm">{waiting ? <HistoryPending /> : children}</div>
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

export function FinancialReportScreen(props: FinancialReportScreenProps) {
  const { stats, categoryDre = [], expenseDre = [], operatorReport = [], profitGoal = 0 } = props;
  const fiado = props.fiadoDueSummary ?? { overdue: [], overdueValue: 0 };
  const losses = stats?.totalPerdas ?? 0;
  const net = stats?.lucroLiquido ?? 0;
  const overdueCount = fiado.overdue.length;
  const historyLoaded = props.historyLoaded ?? true;
  const waits = waitsForHistory(historyLoaded, { period: props.period, customFrom: props.customFrom ?? "", customTo: props.customTo ?? "" }, Date.now());
  return (
    <section data-screen="FinancialReportScreen" className="flex flex-col gap-4">
      <div className="text-xs font-semibold tracking-wide" style={{ color: colors.brass }}>GESTÃO FINANCEIRA</div>
      <ScreenHeader title="Relatório de lucro e margem" line="DRE simplificada: faturamento, custo da mercadoria, despesas e lucro.">
        <Button variant="ghost" disabled={waits} onClick={() => props.onExport()}><Download size={15} /> Exportar CSV</Button>
      </ScreenHeader>
      <div className="flex gap-2">
        {periods.map(([id, label]) => <ToggleButton key={id} active={props.period === id} onClick={() => props.setPeriod(id)}>{label}</ToggleButton>)}
      </div>
      <div className="grid gap-3 lg:grid-cols-2">
        <Section title="Demonstrativo do resultado" waiting={waits}>
          <Row label="Receita de vendas" value={formatCurrency(stats?.receita ?? 0)} color={colors.sage} />
          <Row label="(-) Custo das mercadorias vendidas" value={formatCurrency(-(stats?.cmv ?? 0))} color={colors.red} />
          <Row label="Lucro bruto" value={formatCurrency(stats?.lucroBruto ?? 0)} rule />
          <Row label="(-) Despesas operacionais" value={formatCurrency(-(stats?.totalDespesas ?? 0))} color={colors.red} />
          <Row label="(-) Perdas de estoque" value={formatCurrency(-losses)} color={colors.red} />
          <Row label="Lucro líquido" value={formatCurrency(net)} color={signColor(net)} rule />
          <Row label="Margem líquida" value={`${oneDecimal(stats?.margem ?? 0)}%`} color={signColor(stats?.margem ?? 0)} />
        </Section>
        <div className="flex flex-col gap-3">
          <Section title="Meta mensal de lucro" hint="Salva neste computador para o mês atual.">
            <div className="font-bold" style={{ color: net >= profitGoal ? colors.sage : colors.brass }}>
              {waits ? <HistoryPending /> : `${formatCurrency(net)} / ${formatCurrency(profitGoal)}`}
            </div>
            <ProfitGoalInput goal={profitGoal} onChange={props.onSetProfitGoal} />
          </Section>
          <Section title="Fiado vencido" waiting={!historyLoaded}>
            <div className="font-bold" style={{ color: fiado.overdueValue > 0 ? colors.red : colors.sage }}>{formatCurrency(fiado.overdueValue)}</div>
            <div className="text-xs" style={{ color: colors.mutedSoft }}>{countText(overdueCount, "cobrança vencida.", "cobranças vencidas.")}</div>
          </Section>
        </div>
      </div>
      <div className="grid gap-3 lg:grid-cols-3">
        <Section title="Lucro por categoria" waiting={waits}>
          {categoryDre.length === 0 ? <Empty text="Sem vendas no período." /> : categoryDre.map((c) => (
            <div key={c.id} className="flex justify-between gap-2">
              <div>
                <div style={{ color: colors.cream }}>{c.name}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{`vendas ${formatCurrency(c.revenue)} · margem ${oneDecimal(c.margin)}%`}</div>
              </div>
              <span style={{ color: signColor(c.profit) }}>{formatCurrency(c.profit)}</span>
            </div>
          ))}
        </Section>
        <Section title="Despesas por categoria" waiting={waits}>
          {expenseDre.length === 0 ? <Empty text="Sem despesas no período." /> : expenseDre.map((e) => (
            <div key={e.name} className="flex justify-between gap-2"><span style={{ color: colors.cream }}>{e.name}</span><span style={{ color: colors.red }}>{formatCurrency(e.value)}</span></div>
          ))}
        </Section>
        <Section title="Desempenho por operador" waiting={waits}>
          {operatorReport.length === 0 ? <Empty text="As próximas vendas registrarão o operador ativo." /> : operatorReport.map((o) => (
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
        </Section>
      </div>
    </section>
  );
}

function Empty({ text }: { text: string }) {
  return <div className="text-xs" style={{ color: colors.mutedSoft }}>{text}</div>;
}
