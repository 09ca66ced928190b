import { Calculator, CreditCard, History, Wallet } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { colors } from "../../../ui/colors";
import { writeText } from "../../../host/storage";
import type { AuditLog, CancelledSale, CashMovement, CashSession, Category, Operator, Product } from "../../../domain/records";
import { mapFigure, type Figure } from "../../../domain/figure";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import type { PaymentDistribution, WindowSales } from "../../../domain/derived/cashShifts";
import { timeOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { CashConferenceReport } from "./CashConferenceReport";
import { CashHistoryTab } from "./CashHistoryTab";
import { CurrentShiftTab } from "./CurrentShiftTab";
import { MoneyCounterTab } from "./MoneyCounterTab";
import { PaymentMethodsTab } from "./PaymentMethodsTab";
import { cashDenominationsKey, loadCashDenominations } from "./cashDenominations";
import { allHistoryFilters, closedShifts, monthWindow, type HistoryFilters } from "./cashHistory";
import { cashCompactKey, cashShiftGoalKey, loadCashCompact, loadShiftGoal, shiftGoalText } from "./cashScreenSettings";
import { isFreeShortcut } from "./shiftFigures";

export interface CashRegisterScreenProps {
  openCashSession: CashSession | null;
  cashSessions: readonly CashSession[];
  /** Each figure of a session waits until the payments from its opening on are in memory; so do the sales below. */
  cashExpectedForSession(session: CashSession): Figure<CashExpectation>;
  /** The sales dated from `from` to `to`, both included, newest first. */
  salesBetween(from: number, to: number): Figure<readonly Sale[]>;
  salesSumBetween(from: number, to: number): Figure<WindowSales>;
  cashMovementsOfSession(session: CashSession): readonly CashMovement[];
  paymentDistribution: Figure<PaymentDistribution>;
  onOpen(): void;
  onMove(type: "sangria" | "suprimento"): void;
  onClose(): void;
  onNewSale(): void;
  cashMovements: readonly CashMovement[];
  productById: ReadonlyMap<string, Product>;
  categoryById?: ReadonlyMap<string, Category>;
  operators?: readonly Operator[];
  cancelledSales?: readonly CancelledSale[];
  auditLogs?: readonly AuditLog[];
}

export type CashScreenTab = "atual" | "anteriores" | "pagamento" | "contador";

export const cashScreenTabs: readonly { id: CashScreenTab; label: string }[] = [
  { id: "atual", label: "Caixa atual" },
  { id: "anteriores", label: "Caixas anteriores" },
  { id: "pagamento", label: "Meio de pagamento" },
  { id: "contador", label: "Contador de dinheiro" },
];

const tabIcons = { atual: Wallet, anteriores: History, pagamento: CreditCard, contador: Calculator } as const;

const noCategories: ReadonlyMap<string, Category> = new Map();

/** A stored choice: read once, written whenever it changes. */
function useStored<T>(load: () => T, key: string, text: (value: T) => string): [T, (value: T) => void] {
  const [value, setValue] = useState(load);
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    writeText(localStorage, key, text(value));
  }, [key, value, text]);
  return [value, setValue];
}

const compactText = (value: boolean) => String(value);
const denominationsText = (values: number[]) => JSON.stringify(values);

export function CashRegisterScreen(props: CashRegisterScreenProps) {
  const session = props.openCashSession;
  const [tab, setTab] = useState<CashScreenTab>("atual");
  const [reportSession, setReportSession] = useState<CashSession | null>(null);
  const [filters, setFilters] = useState<HistoryFilters>(allHistoryFilters);
  const [counts, setCounts] = useState<Record<string, string>>({});
  const [panelOpen, setPanelOpen] = useState(false);
  const [compact, setCompact] = useStored(() => loadCashCompact(), cashCompactKey, compactText);
  const [goal, setGoal] = useStored(() => loadShiftGoal(), cashShiftGoalKey, shiftGoalText);
  const [shown, setShown] = useStored(() => loadCashDenominations(), cashDenominationsKey, denominationsText);
  const categoryById = props.categoryById ?? noCategories;

  // F2 new sale, F6 sangria, F7 suprimento, F8 close: the page's keys while a shift is open.
  const keys = useRef(props);
  keys.current = props;
  const open = session != null;
  useEffect(() => {
    if (!open) return;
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
  }, [open]);

  const history = tab === "anteriores";
  const today = new Date();
  const [monthFrom, monthTo] = monthWindow(today);
  const thisMonth = history ? props.salesBetween(monthFrom, monthTo) : null;
  const shifts = useMemo(
    () => (history ? closedShifts(props.cashSessions, props.salesSumBetween, props.cashExpectedForSession) : []),
    [history, props.cashSessions, props.salesSumBetween, props.cashExpectedForSession],
  );
  const shiftSales = session ? props.salesBetween(timeOf(session.openedAt), Infinity) : null;

  return (
    <section data-screen="CashRegisterScreen" className="space-y-4" style={{ color: colors.cream }}>
      <div className="flex flex-wrap gap-2" role="tablist">
        {cashScreenTabs.map((t) => {
          const Icon = tabIcons[t.id];
          return (
            <Button key={t.id} role="tab" aria-selected={tab === t.id} variant={tab === t.id ? "primary" : "ghost"} onClick={() => setTab(t.id)}>
              <Icon size={14} /> {t.label}
            </Button>
          );
        })}
      </div>
      {tab === "atual" &&
        (session ? (
          <CurrentShiftTab
            session={session}
            cashSessions={props.cashSessions}
            cashExpectedForSession={props.cashExpectedForSession}
            shiftSales={shiftSales!}
            sessionMovements={props.cashMovementsOfSession(session)}
            productById={props.productById}
            categoryById={categoryById}
            cancelledSales={props.cancelledSales ?? []}
            compact={compact}
            onCompact={setCompact}
            goal={goal}
            onGoal={setGoal}
            onMove={props.onMove}
            onClose={props.onClose}
            onNewSale={props.onNewSale}
          />
        ) : (
          <NoShift onOpen={props.onOpen} />
        ))}
      {tab === "anteriores" && (
        <CashHistoryTab
          shifts={shifts}
          filters={filters}
          onFilters={setFilters}
          monthSales={thisMonth!}
          cashMovements={props.cashMovements}
          operators={props.operators ?? []}
          onReport={setReportSession}
        />
      )}
      {tab === "pagamento" && <PaymentMethodsTab figures={props.paymentDistribution} />}
      {tab === "contador" && (
        <MoneyCounterTab
          shown={shown}
          onShown={setShown}
          counts={counts}
          onCounts={setCounts}
          panelOpen={panelOpen}
          onPanel={setPanelOpen}
          expected={session ? mapFigure(props.cashExpectedForSession(session), (e) => e.expected) : null}
        />
      )}
      {reportSession && (
        <CashConferenceReport
          session={reportSession}
          sales={props.salesBetween(timeOf(reportSession.openedAt), reportSession.closedAt ? timeOf(reportSession.closedAt) : Infinity)}
          cashExpectedForSession={props.cashExpectedForSession}
          productById={props.productById}
          categoryById={categoryById}
          cancelledSales={props.cancelledSales}
          auditLogs={props.auditLogs}
          onClose={() => setReportSession(null)}
        />
      )}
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
