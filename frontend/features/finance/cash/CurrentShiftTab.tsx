import { AlertTriangle, ArrowDownCircle, ArrowUpCircle, Banknote, Lock, ShieldCheck, ShoppingCart, Smartphone, Target, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { countText, fieldText, formatCurrency, readField } from "../../../domain/money";
import type { CancelledSale, CashMovement, CashSession, Category, Product } from "../../../domain/records";
import { allWhole, mapFigure, type Figure } from "../../../domain/figure";
import { movementTotals, type CashExpectation } from "../../../domain/derived/cashRegister";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { NumberInput } from "../../../ui/NumberInput";
import { KpiCard } from "../../../ui/KpiCard";
import { HistoryPending, Shown } from "../../../ui/HistoryPending";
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
  cashExpectedForSession(session: CashSession): Figure<CashExpectation>;
  /** The sales from the shift's opening on. */
  shiftSales: Figure<readonly Sale[]>;
  sessionMovements: readonly CashMovement[];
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
  const { session, cashSessions, shiftSales, sessionMovements, productById, compact, onMove, onClose, onNewSale } = props;
  const expectation = props.cashExpectedForSession(session);
  const moved = useMemo(() => movementTotals(sessionMovements), [sessionMovements]);
  const figures = useMemo(() => mapFigure(shiftSales, (sales) => shiftFigures(session, sales, productById)), [session, shiftSales, productById]);
  const timeline = useMemo(
    () => mapFigure(figures, (f) => (compact ? [] : shiftTimeline(session, f.sales, sessionMovements))),
    [compact, session, figures, sessionMovements],
  );
  const categories = useMemo(() => mapFigure(figures, (f) => (compact ? [] : salesByCategory(f.sales, productById))), [compact, figures, productById]);
  const number = useMemo(() => shiftNumber(cashSessions, session), [cashSessions, session]);
  const risk = compact
    ? { signals: [], pending: false }
    : cashRiskSignals({
        session,
        sessionMovements,
        cancelledSales: props.cancelledSales,
        cashSessions,
        cashExpectedForSession: props.cashExpectedForSession,
      });
  const signals = risk.signals;
  const [filledGoal] = useState(props.goal);
  const [goalText, setGoalText] = useState(filledGoal > 0 ? fieldText(filledGoal, "amount") : "");
  const progress = mapFigure(figures, (f) => shiftGoalProgress(props.goal, f.total));
  const cash = allWhole(expectation, figures);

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
            {props.goal > 0 ? (
              <Shown figure={allWhole(progress, figures)} pending={<p className="mt-3 text-sm"><HistoryPending /></p>}>
                {([goal, f]) =>
                  goal && (
                    <div className="mt-3 text-sm" data-testid="cash-goal">
                      <div className="flex justify-between">
                        <span className="font-semibold">{formatCurrency(f.total)} realizado</span>
                        <span style={{ color: colors.muted }}>faltam {formatCurrency(goal.remaining)}</span>
                      </div>
                      <div className="mt-2 h-2 rounded-full" style={{ background: colors.panel2 }} role="progressbar" aria-valuenow={Math.round(goal.progress)}>
                        <div className="h-2 rounded-full" style={{ width: `${goal.progress}%`, background: colors.sage }} />
                      </div>
                    </div>
                  )
                }
              </Shown>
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
                    {risk.pending && <p className="text-sm"><HistoryPending /></p>}
                  </div>
                </>
              ) : risk.pending ? (
                <>
                  <ShieldCheck size={18} color={colors.muted} />
                  <div>
                    <h3 className="font-semibold">Sinais de risco</h3>
                    <p className="text-sm"><HistoryPending /></p>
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
            <KpiCard
              icon={ShoppingCart}
              label="Vendas do turno"
              value={<Shown figure={figures}>{(f) => formatCurrency(f.total)}</Shown>}
              sub={<Shown figure={figures} pending={null}>{(f) => countText(f.sales.length, "venda", "vendas")}</Shown>}
            />
            <KpiCard
              icon={Banknote}
              label="Dinheiro físico esperado"
              value={<Shown figure={expectation}>{(e) => formatCurrency(e.expected)}</Shown>}
              sub={<Shown figure={cash} pending={null}>{([, f]) => `inicial + ${formatCurrency(f.cashOfSales)} em dinheiro`}</Shown>}
            />
            <KpiCard
              icon={Smartphone}
              label="Recebimentos digitais"
              value={<Shown figure={figures}>{(f) => formatCurrency(f.digital)}</Shown>}
              sub="PIX, cartões, voucher e fiado"
            />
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
            <Line label="Total de vendas" value={<Shown figure={figures}>{(f) => formatCurrency(f.total)}</Shown>} />
            {!compact && <Line label="Dinheiro de vendas" value={<Shown figure={expectation}>{(e) => formatCurrency(e.dinheiroSales)}</Shown>} />}
            {!compact && <Line label="Recebimentos digitais" value={<Shown figure={figures}>{(f) => formatCurrency(f.digital)}</Shown>} />}
            <Line label="Saldo inicial" value={formatCurrency(session.openingAmount)} />
            <Line label="+ Dinheiro adicionado" value={formatCurrency(moved.suprimentos)} />
            <Line label="− Sangrias" value={formatCurrency(moved.sangrias)} />
            <Line label="Saldo Final" value={<Shown figure={expectation}>{(e) => formatCurrency(e.expected)}</Shown>} strong />
            <Line
              label="Lucro"
              value={<Shown figure={figures}>{(f) => formatCurrency(f.profit)}</Shown>}
              color={figures.whole ? (figures.value.profit >= 0 ? colors.sage : colors.red) : undefined}
            />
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
              <Shown figure={categories}>
                {(shares) =>
                  shares.length > 0 ? (
                    <CategoryBars shares={shares} categoryById={props.categoryById} />
                  ) : (
                    <p className="text-sm" style={{ color: colors.muted }}>Nenhuma venda neste turno.</p>
                  )
                }
              </Shown>
            </Section>
            <Section title="Total por meio de pagamento">
              <Shown figure={figures}>{(f) => <PaymentMethodLines byMethod={f.byMethod} />}</Shown>
            </Section>
          </div>
        )}
      </div>
      {!compact && (
        <Card className="p-4">
          <h3 className="mb-2 font-semibold">Movimentação</h3>
          <Shown figure={timeline}>{(entries) => <Timeline entries={entries} />}</Shown>
          <div className="mt-4 flex items-center justify-between gap-4">
            <dl className="flex-1">
              <Line label="Saldo Final" value={<Shown figure={expectation}>{(e) => formatCurrency(e.expected)}</Shown>} strong />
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
