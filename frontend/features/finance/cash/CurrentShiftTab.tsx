import { AlertTriangle, ArrowDownCircle, ArrowUpCircle, Banknote, Lock, ShieldCheck, ShoppingCart, Smartphone, Target, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { countText, fieldText, formatCurrency, readField } from "../../../domain/money";
import type { CancelledSale, CashSession, Category, Product } from "../../../domain/records";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { NumberInput } from "../../../ui/NumberInput";
import { KpiCard } from "../../../ui/KpiCard";
import { noOperatorText } from "./cashConference";
import { cashRiskSignals } from "./cashRiskSignals";
import { CategoryBars, Line, PaymentMethodLines, Section } from "./cashScreenParts";
import { shiftGoalProgress } from "./cashScreenSettings";
import { salesByCategory, shiftFigures, shiftNumber, shiftTimeline, type CashTimelineEntry } from "./shiftFigures";

export const cashEntryLabels: Readonly<Record<CashTimelineEntry["type"], string>> = {
  abertura: "Abertura de caixa",
  venda: "Venda",
  sangria: "Sangria",
  suprimento: "Suprimento",
};

export const cashEntryIcons = { abertura: Wallet, venda: ShoppingCart, sangria: ArrowDownCircle, suprimento: ArrowUpCircle } as const;

export interface CurrentShiftTabProps {
  session: CashSession;
  cashSessions: readonly CashSession[];
  cashExpectedForSession(session: CashSession): CashExpectation;
  salesHistory: readonly Sale[];
  productById: ReadonlyMap<string, Product>;
  categoryById: ReadonlyMap<string, Category>;
  cancelledSales: readonly CancelledSale[];
  compact: boolean;
  onCompact(compact: boolean): void;
  goal: number;
  onGoal(goal: number): void;
  onMove(type: "sangria" | "suprimento"): void;
  onClose(): void;
  onNewSale(): void;
}

export function CurrentShiftTab(props: CurrentShiftTabProps) {
  const { session, cashSessions, salesHistory, productById, compact, onMove, onClose, onNewSale } = props;
  const expectation = props.cashExpectedForSession(session);
  const figures = useMemo(() => shiftFigures(session, salesHistory, productById), [session, salesHistory, productById]);
  const timeline = useMemo(
    () => (compact ? [] : shiftTimeline(session, figures.sales, expectation.sessionMovements)),
    [compact, session, figures.sales, expectation.sessionMovements],
  );
  const categories = useMemo(() => (compact ? [] : salesByCategory(figures.sales, productById)), [compact, figures.sales, productById]);
  const number = useMemo(() => shiftNumber(cashSessions, session), [cashSessions, session]);
  const signals = compact
    ? []
    : cashRiskSignals({
        session,
        sessionMovements: expectation.sessionMovements,
        cancelledSales: props.cancelledSales,
        cashSessions,
        cashExpectedForSession: props.cashExpectedForSession,
      });
  const [filledGoal] = useState(props.goal);
  const [goalText, setGoalText] = useState(filledGoal > 0 ? fieldText(filledGoal, "amount") : "");
  const progress = shiftGoalProgress(props.goal, figures.total);
  const count = figures.sales.length;

  return (
    <div className="space-y-4" data-testid="cash-current">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 style={{ fontSize: 22, fontWeight: 700 }}>Resumo do Caixa #{number}</h2>
          <p style={{ color: colors.muted, fontSize: 13 }}>
            Caixa aberto · {session.operator || noOperatorText} · desde {formatDateTime(session.openedAt)}
          </p>
        </div>
        <Button variant="ghost" onClick={() => props.onCompact(!compact)}>
          {compact ? "Ver visão completa" : "Modo compacto"}
        </Button>
      </header>
      {!compact && (
        <div className="grid gap-4 lg:grid-cols-2">
          <Card className="p-4" style={{ minHeight: 120 }}>
            <div className="mb-2 flex items-center gap-2">
              <Target size={18} color={colors.brass} />
              <div>
                <h3 className="font-semibold">Meta deste turno</h3>
                <p className="text-xs" style={{ color: colors.muted }}>Opcional · acompanha somente este caixa</p>
              </div>
            </div>
            <NumberInput
              kind="amount"
              optional
              placeholder="Definir meta"
              aria-label="Definir meta"
              value={goalText}
              onChange={(e) => {
                setGoalText(e.target.value);
                props.onGoal(Math.max(0, readField(e.target.value, "amount", filledGoal) ?? 0));
              }}
            />
            {progress ? (
              <div className="mt-3 text-sm" data-testid="cash-goal">
                <div className="flex justify-between">
                  <span className="font-semibold">{formatCurrency(figures.total)} realizado</span>
                  <span style={{ color: colors.muted }}>faltam {formatCurrency(progress.remaining)}</span>
                </div>
                <div className="mt-2 h-2 rounded-full" style={{ background: colors.panel2 }} role="progressbar" aria-valuenow={Math.round(progress.progress)}>
                  <div className="h-2 rounded-full" style={{ width: `${progress.progress}%`, background: colors.sage }} />
                </div>
              </div>
            ) : (
              <p className="mt-3 text-sm" style={{ color: colors.muted }}>Defina um valor para acompanhar o ritmo de vendas.</p>
            )}
          </Card>
          <Card className="p-4" style={{ minHeight: 120 }}>
            <div className="flex items-start gap-2" data-testid="cash-risk">
              {signals.length > 0 ? (
                <>
                  <AlertTriangle size={18} color={colors.red} />
                  <div>
                    <h3 className="font-semibold">Atenção no caixa</h3>
                    <p className="text-sm" style={{ color: colors.red }}>{signals.join(" · ")}</p>
                  </div>
                </>
              ) : (
                <>
                  <ShieldCheck size={18} color={colors.sage} />
                  <div>
                    <h3 className="font-semibold">Caixa sob controle</h3>
                    <p className="text-sm" style={{ color: colors.muted }}>Nenhum sinal de risco operacional neste turno.</p>
                  </div>
                </>
              )}
            </div>
          </Card>
        </div>
      )}
      {!compact && (
        <>
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
            <KpiCard icon={ShoppingCart} label="Vendas do turno" value={formatCurrency(figures.total)} sub={countText(count, "venda", "vendas")} />
            <KpiCard
              icon={Banknote}
              label="Dinheiro físico esperado"
              value={formatCurrency(expectation.expected)}
              sub={`inicial + ${formatCurrency(figures.cashOfSales)} em dinheiro`}
            />
            <KpiCard icon={Smartphone} label="Recebimentos digitais" value={formatCurrency(figures.digital)} sub="PIX, cartões, voucher e fiado" />
            <KpiCard icon={Lock} label="Diferença atual" value="—" sub="será conferida no fechamento" />
          </div>
          <div className="flex flex-wrap gap-2 text-xs" style={{ color: colors.muted }} data-testid="cash-shortcuts">
            {[
              ["F2", "Nova venda"],
              ["F6", "Sangria"],
              ["F7", "Suprimento"],
              ["F8", "Fechar caixa"],
            ].map(([key, text]) => (
              <span key={key} className="rounded-full px-3 py-1" style={{ border: `1px solid ${colors.border}` }}>
                <kbd className="font-bold" style={{ color: colors.brass }}>{key}</kbd> {text}
              </span>
            ))}
          </div>
        </>
      )}
      <div className={compact ? "" : "grid gap-4 lg:grid-cols-2"}>
        <Card className="p-4" style={compact ? { maxWidth: 500 } : undefined}>
          <dl className="space-y-2 text-sm" data-testid="cash-summary-lines">
            <Line label="Total de vendas" value={formatCurrency(figures.total)} />
            {!compact && <Line label="Dinheiro de vendas" value={formatCurrency(expectation.dinheiroSales)} />}
            {!compact && <Line label="Recebimentos digitais" value={formatCurrency(figures.digital)} />}
            <Line label="Saldo inicial" value={formatCurrency(session.openingAmount)} />
            <Line label="+ Dinheiro adicionado" value={formatCurrency(expectation.suprimentos)} />
            <Line label="− Sangrias" value={formatCurrency(expectation.sangrias)} />
            <Line label="Saldo Final" value={formatCurrency(expectation.expected)} strong />
            <Line label="Lucro" value={formatCurrency(figures.profit)} color={figures.profit >= 0 ? colors.sage : colors.red} />
          </dl>
          <div className="mt-4 flex flex-wrap gap-2">
            <Button onClick={onNewSale}>Nova venda</Button>
            <Button variant="ghost" onClick={() => onMove("suprimento")}>Adicionar dinheiro</Button>
            <Button variant="ghost" onClick={() => onMove("sangria")}>Sangria</Button>
          </div>
        </Card>
        {!compact && (
          <div className="space-y-4">
            <Section title="Vendas por categoria — turno atual">
              {categories.length > 0 ? (
                <CategoryBars shares={categories} categoryById={props.categoryById} />
              ) : (
                <p className="text-sm" style={{ color: colors.muted }}>Nenhuma venda neste turno.</p>
              )}
            </Section>
            <Section title="Total por meio de pagamento">
              <PaymentMethodLines byMethod={figures.byMethod} />
            </Section>
          </div>
        )}
      </div>
      {!compact && (
        <Card className="p-4">
          <h3 className="mb-2 font-semibold">Movimentação</h3>
          <Timeline entries={timeline} />
          <div className="mt-4 flex items-center justify-between gap-4">
            <dl className="flex-1">
              <Line label="Saldo Final" value={formatCurrency(expectation.expected)} strong />
            </dl>
            <Button variant="danger" onClick={onClose}>Fechar Caixa</Button>
          </div>
        </Card>
      )}
    </div>
  );
}

export function Timeline({ entries, describe }: { entries: readonly CashTimelineEntry[]; describe?: (entry: CashTimelineEntry) => { title: string; detail: string } }) {
  return (
    <ul className="space-y-2 text-sm" data-testid="cash-timeline">
      {entries.map((entry) => {
        const Icon = cashEntryIcons[entry.type];
        const text = describe?.(entry) ?? {
          title: `${cashEntryLabels[entry.type]}${entry.description ? ` · ${entry.description}` : ""}`,
          detail: formatDateTime(entry.date),
        };
        return (
          <li key={entry.id} className="flex items-center gap-3">
            <Icon size={16} color={entry.sign === "-" ? colors.red : colors.brass} />
            <span className="flex-1">
              {text.title}
              <span className="block text-xs" style={{ color: colors.muted }}>{text.detail}</span>
            </span>
            <span className="font-semibold">
              {entry.sign}
              {formatCurrency(entry.value)}
            </span>
          </li>
        );
      })}
    </ul>
  );
}
