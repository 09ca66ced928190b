import { Calculator, SlidersHorizontal } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Figure } from "../../../domain/figure";
import { HistoryPending, Shown } from "../../../ui/HistoryPending";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { DenominationGrid } from "./DenominationGrid";
import { cashDenominations, denominationTotal, selectCashDenominations } from "./cashDenominations";
import { Line } from "./cashScreenParts";
import { cashDifference } from "../../../domain/derived/cashRegister";

export interface MoneyCounterTabProps {
  /** The values shown (what "Valores exibidos" holds now). */
  shown: readonly number[];
  onShown(values: number[]): void;
  counts: Readonly<Record<string, string>>;
  onCounts(counts: Record<string, string>): void;
  panelOpen: boolean;
  onPanel(open: boolean): void;
  /** The open shift's expected cash, or null without one. */
  expected: Figure<number> | null;
}

export function MoneyCounterTab({ shown, onShown, counts, onCounts, panelOpen, onPanel, expected }: MoneyCounterTabProps) {
  const rows = selectCashDenominations(shown);
  const total = denominationTotal(rows, counts);
  return (
    <div className="grid gap-4 lg:grid-cols-3" data-testid="cash-counter">
      <Card className="p-4 lg:col-span-2">
        <div className="mb-3 flex flex-wrap items-start justify-between gap-2">
          <div>
            <h3 className="flex items-center gap-2 font-semibold"><Calculator size={18} color={colors.brass} />Contador de dinheiro</h3>
            <p className="text-xs" style={{ color: colors.muted }}>Enter avança para a próxima cédula ou moeda.</p>
          </div>
          <div className="flex gap-2">
            <Button variant="ghost" onClick={() => onCounts({})}>Limpar</Button>
            <Button variant="ghost" aria-expanded={panelOpen} onClick={() => onPanel(!panelOpen)}>
              <SlidersHorizontal size={14} /> Valores
            </Button>
          </div>
        </div>
        {panelOpen && (
          <fieldset className="mb-4 rounded-lg p-3" style={{ border: `1px solid ${colors.border}` }}>
            <legend className="px-1 text-sm font-semibold">Valores exibidos</legend>
            <p className="mb-2 text-xs" style={{ color: colors.muted }}>Escolha as cédulas e moedas usadas por esta operação.</p>
            <div className="grid grid-cols-3 gap-2 text-sm sm:grid-cols-4">
              {cashDenominations.map((d) => (
                <label key={d.value} className="flex items-center gap-2">
                  <input
                    type="checkbox"
                    checked={shown.includes(d.value)}
                    onChange={(e) =>
                      onShown(e.target.checked ? cashDenominations.map((x) => x.value).filter((v) => v === d.value || shown.includes(v)) : shown.filter((v) => v !== d.value))
                    }
                  />
                  {d.label}
                </label>
              ))}
            </div>
          </fieldset>
        )}
        <DenominationGrid rows={rows} counts={counts} onChange={onCounts} />
      </Card>
      <Card className="p-4">
        <dl className="space-y-2 text-sm" data-testid="cash-counter-summary">
          <Line label="Total contado" value={formatCurrency(total)} strong />
          {expected != null && (
            <Shown
              figure={expected}
              pending={
                <>
                  <Line label="Valor esperado" value={<HistoryPending />} />
                  <Line label="Conferência" value={<HistoryPending />} />
                </>
              }
            >
              {(value) => <Checked total={total} expected={value} />}
            </Shown>
          )}
        </dl>
      </Card>
    </div>
  );
}

function Checked({ total, expected }: { total: number; expected: number }) {
  const difference = cashDifference(total, expected);
  return (
    <>
      <Line label="Valor esperado" value={formatCurrency(expected)} />
      <Line
        label="Conferência"
        value={difference === 0 ? "Valor conferido" : `${difference > 0 ? "Sobra no caixa" : "Falta no caixa"} ${formatCurrency(Math.abs(difference))}`}
        color={difference === 0 ? colors.sage : colors.red}
      />
    </>
  );
}
