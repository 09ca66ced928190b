import { ArrowDownCircle, ArrowUpCircle, Banknote, Lock, ShoppingCart, Smartphone, Wallet } from "lucide-react";
import { useEffect, useMemo, useRef } from "react";
import { colors } from "../../data/colors";
import { paymentMethodById, paymentMethods } from "../../data/constants";
import { formatDateTime } from "../../data/dates";
import { formatCurrency } from "../../data/money";
import type { CashMovement, CashSession, Product } from "../../data/records";
import type { CashExpectation } from "../../app/derived/cashRegister";
import type { Sale } from "../../app/derived/salesHistory";
import { Button } from "../../shell/Button";
import { Card } from "../../shell/Card";
import { KpiCard } from "../../shell/KpiCard";
import { noOperatorText } from "./cashConferenceReport";
import { isFreeShortcut, shiftFigures, shiftTimeline, type CashTimelineEntry } from "./shiftFigures";

export interface CashRegisterScreenProps {
  openCashSession: CashSession | null;
  cashSessions: readonly CashSession[];
  cashExpectedForSession(session: CashSession): CashExpectation;
  onOpen(): void;
  onMove(type: "sangria" | "suprimento"): void;
  onClose(): void;
  onNewSale(): void;
  salesHistory: readonly Sale[];
  cashMovements: readonly CashMovement[];
  productById: ReadonlyMap<string, Product>;
}

export const cashEntryLabels: Readonly<Record<CashTimelineEntry["type"], string>> = {
  abertura: "Abertura de caixa",
  venda: "Venda",
  sangria: "Sangria",
  suprimento: "Suprimento",
};

const cashEntryIcons = { abertura: Wallet, venda: ShoppingCart, sangria: ArrowDownCircle, suprimento: ArrowUpCircle } as const;

export function CashRegisterScreen(props: CashRegisterScreenProps) {
  const session = props.openCashSession;
  return (
    <section data-screen="CashRegisterScreen" className="space-y-4" style={{ color: colors.cream }}>
      {session ? <OpenShift {...props} session={session} /> : <NoShift onOpen={props.onOpen} />}
    </section>
  );
}

function NoShift({ onOpen }: { onOpen(): void }) {
  return (
    <Card className="flex flex-col items-center gap-3 px-6 py-14 text-center">
      <Wallet size={28} color={colors.mutedSoft} />
      <h2 style={{ fontSize: 20, fontWeight: 700 }}>Nenhum caixa aberto no momento</h2>
      <Button onClick={onOpen}>Abrir caixa</Button>
    </Card>
  );
}

function OpenShift(props: CashRegisterScreenProps & { session: CashSession }) {
  const { session, cashSessions, salesHistory, productById, onMove, onClose, onNewSale } = props;
  const expectation = props.cashExpectedForSession(session);
  const figures = useMemo(() => shiftFigures(session, salesHistory, productById), [session, salesHistory, productById]);
  const timeline = useMemo(
    () => shiftTimeline(session, figures.sales, expectation.sessionMovements),
    [session, figures.sales, expectation.sessionMovements],
  );
  const number = useMemo(
    () => [...cashSessions].sort((a, b) => a.openedAt.localeCompare(b.openedAt)).findIndex((s) => s.id === session.id) + 1,
    [cashSessions, session.id],
  );

  // F2 new sale, F6 sangria, F7 suprimento, F8 close: the page's keys while a shift is open.
  const keys = useRef({ onNewSale, onMove, onClose });
  keys.current = { onNewSale, onMove, onClose };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isFreeShortcut(event)) return;
      const act = {
        F2: () => keys.current.onNewSale(),
        F6: () => keys.current.onMove("sangria"),
        F7: () => keys.current.onMove("suprimento"),
        F8: () => keys.current.onClose(),
      }[event.key];
      if (!act) return;
      event.preventDefault();
      act();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const count = figures.sales.length;
  return (
    <>
      <header>
        <h2 style={{ fontSize: 22, fontWeight: 700 }}>Resumo do Caixa #{number}</h2>
        <p style={{ color: colors.muted, fontSize: 13 }}>
          Caixa aberto · {session.operator || noOperatorText} · desde {formatDateTime(session.openedAt)}
        </p>
      </header>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <KpiCard icon={ShoppingCart} label="Vendas do turno" value={formatCurrency(figures.total)} sub={`${count} ${count === 1 ? "venda" : "vendas"}`} />
        <KpiCard
          icon={Banknote}
          label="Dinheiro físico esperado"
          value={formatCurrency(expectation.expected)}
          sub={`inicial + ${formatCurrency(figures.cashOfSales)} em dinheiro`}
        />
        <KpiCard icon={Smartphone} label="Recebimentos digitais" value={formatCurrency(figures.digital)} sub="PIX, cartões, voucher e fiado" />
        <KpiCard icon={Lock} label="Diferença atual" value="—" sub="será conferida no fechamento" />
      </div>
      <div className="flex flex-wrap gap-2 text-xs" style={{ color: colors.muted }}>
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
      <div className="grid gap-4 lg:grid-cols-2">
        <Card className="p-4">
          <dl className="space-y-2 text-sm" data-testid="cash-summary-lines">
            <Line label="Total de vendas" value={formatCurrency(figures.total)} />
            <Line label="Dinheiro de vendas" value={formatCurrency(expectation.dinheiroSales)} />
            <Line label="Recebimentos digitais" value={formatCurrency(figures.digital)} />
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
        <Card className="p-4">
          <h3 className="mb-2 font-semibold">Total por meio de pagamento</h3>
          <dl className="space-y-2 text-sm">
            {paymentMethods
              .filter((m) => (figures.byMethod.get(m.id) ?? 0) !== 0)
              .map((m) => (
                <Line key={m.id} label={m.label} value={formatCurrency(figures.byMethod.get(m.id) ?? 0)} />
              ))}
            {[...figures.byMethod]
              .filter(([id, value]) => !paymentMethodById(id) && value !== 0)
              .map(([id, value]) => (
                <Line key={id} label="Não informado" value={formatCurrency(value)} />
              ))}
          </dl>
        </Card>
      </div>
      <Card className="p-4">
        <h3 className="mb-2 font-semibold">Movimentação</h3>
        <ul className="space-y-2 text-sm" data-testid="cash-timeline">
          {timeline.map((entry) => {
            const Icon = cashEntryIcons[entry.type];
            return (
              <li key={entry.id} className="flex items-center gap-3">
                <Icon size={16} color={entry.sign === "-" ? colors.red : colors.brass} />
                <span className="flex-1">
                  {cashEntryLabels[entry.type]}
                  {entry.description ? ` · ${entry.description}` : ""}
                  <span className="block text-xs" style={{ color: colors.muted }}>{formatDateTime(entry.date)}</span>
                </span>
                <span className="font-semibold">
                  {entry.sign}
                  {formatCurrency(entry.value)}
                </span>
              </li>
            );
          })}
        </ul>
        <div className="mt-4 flex items-center justify-between">
          <Line label="Saldo Final" value={formatCurrency(expectation.expected)} strong />
          <Button variant="danger" onClick={onClose}>Fechar Caixa</Button>
        </div>
      </Card>
    </>
  );
}

function Line({ label, value, strong, color }: { label: string; value: string; strong?: boolean; color?: string }) {
  return (
    <div className="flex justify-between gap-4">
      <dt style={{ color: colors.muted }}>{label}</dt>
      <dd className={strong ? "font-bold" : "font-semibold"} style={color ? { color } : undefined}>{value}</dd>
    </div>
  );
}
