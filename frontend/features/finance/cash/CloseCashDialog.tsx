import { Lock } from "lucide-react";
import { useMemo, useRef, useState } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { CashSession, Product } from "../../../domain/records";
import { costOf, timeOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { NumberInput } from "../../../ui/NumberInput";
import { DenominationGrid } from "./DenominationGrid";
import { loadCashDenominations, selectCashDenominations } from "./cashDenominations";
import { signedCurrency } from "./cashSigned";
import { closeCashCount, type CloseCashMode } from "./closeCashCount";

export interface CloseCashDialogProps {
  expected: number;
  onClose(): void;
  onSave(countedAmount: number, reason: string): unknown;
  salesHistory: readonly Sale[];
  openCashSession: CashSession | null;
  productById: ReadonlyMap<string, Product>;
}

export function CloseCashDialog({ expected, onClose, onSave, salesHistory, openCashSession, productById }: CloseCashDialogProps) {
  const rows = useMemo(() => selectCashDenominations(loadCashDenominations()), []);
  const [mode, setMode] = useState<CloseCashMode>("contador");
  const [typed, setTyped] = useState("");
  const [counts, setCounts] = useState<Record<string, string>>({});
  const [reason, setReason] = useState("");
  const [summary, setSummary] = useState(false);
  const [saving, setSaving] = useState(false);
  const busy = useRef(false);
  const expectedValue = Number(expected) || 0;
  const count = closeCashCount({ mode, typed, rows, counts, expected: expectedValue, reason });

  const shift = useMemo(() => {
    const from = openCashSession ? timeOf(openCashSession.openedAt) : Infinity;
    const sales = salesHistory.filter((sale) => timeOf(sale.date) >= from);
    const total = sales.reduce((sum, sale) => sum + sale.total, 0);
    return { total, profit: total - costOf(sales.flatMap((sale) => sale.items), productById) };
  }, [salesHistory, openCashSession, productById]);

  async function conclude() {
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    try {
      await onSave(count.counted, count.needsReason ? reason : "");
    } catch {
      // The root has said why; the dialog stays for another try.
    } finally {
      busy.current = false;
      setSaving(false);
    }
  }

  if (summary) {
    return (
      <Modal title="Resumo do turno" subtitle="Confira antes de concluir o fechamento" icon={Lock} onClose={onClose}>
        <dl className="mb-4 space-y-2 text-sm">
          <Line label="Total vendido" value={formatCurrency(shift.total)} />
          <Line label="Lucro do turno" value={formatCurrency(shift.profit)} />
          <Line label="Diferença de caixa" value={signedCurrency(count.difference)} />
        </dl>
        {count.needsReason && <p className="mb-4 text-sm" style={{ color: colors.muted }}>Motivo registrado: {reason.trim()}</p>}
        <div className="flex gap-2">
          <Button variant="ghost" className="flex-1 justify-center" onClick={() => setSummary(false)}>
            Voltar
          </Button>
          <Button className="flex-1 justify-center" disabled={saving} onClick={() => void conclude()}>
            Concluir
          </Button>
        </div>
      </Modal>
    );
  }

  return (
    <Modal title="Fechar caixa" icon={Lock} onClose={onClose} wide={mode === "contador"}>
      <div className="mb-3 flex gap-2" role="tablist">
        {(["contador", "manual"] as const).map((m) => (
          <Button key={m} variant={m === mode ? "primary" : "ghost"} role="tab" aria-selected={m === mode} onClick={() => setMode(m)}>
            {m === "contador" ? "Contar cédulas e moedas" : "Digitar valor"}
          </Button>
        ))}
      </div>
      {mode === "manual" ? (
        <Field label="Valor contado (R$)">
          <NumberInput kind="amount" autoFocus value={typed} onChange={(e) => setTyped(e.target.value)} />
        </Field>
      ) : (
        <DenominationGrid rows={rows} counts={counts} onChange={setCounts} />
      )}
      <p className="mb-2 text-sm font-semibold" data-testid="close-cash-label" style={{ color: count.difference === 0 ? colors.sage : colors.red }}>
        {count.hasEntry ? count.label : ""}
      </p>
      {count.hasEntry && (
        <dl className="mb-3 space-y-1 text-sm">
          <Line label="Esperado" value={formatCurrency(expectedValue)} />
          <Line label="Contado" value={formatCurrency(count.counted)} />
          <Line label="Diferença" value={count.preview} />
        </dl>
      )}
      {count.needsReason && (
        <Field label="Motivo da diferença (obrigatório)">
          <Input placeholder="Ex: troco entregue, conferência pendente" value={reason} onChange={(e) => setReason(e.target.value)} />
        </Field>
      )}
      <Button className="w-full justify-center" disabled={!count.canClose} onClick={() => count.canClose && setSummary(true)}>
        Fechar caixa
      </Button>
    </Modal>
  );
}

function Line({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between gap-4">
      <dt style={{ color: colors.muted }}>{label}</dt>
      <dd className="font-semibold">{value}</dd>
    </div>
  );
}
