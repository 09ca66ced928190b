import { Lock } from "lucide-react";
import { useMemo, useRef, useState, type ReactNode } from "react";
import { colors } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import { mapFigure, type Figure } from "../../../domain/figure";
import { costOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { HistoryPending, Shown } from "../../../ui/HistoryPending";
import { NumberInput } from "../../../ui/NumberInput";
import { DenominationGrid } from "./DenominationGrid";
import { loadCashDenominations, selectCashDenominations } from "./cashDenominations";
import { signedCurrency } from "./cashSigned";
import { closeCashCount, type CloseCashMode } from "./closeCashCount";

export const closeWaitText = "Aguarde o histórico carregar para conferir o fechamento.";

export interface CloseCashDialogProps {
  /** The open shift's expected cash: the difference, its reason and the close wait while it does. */
  expected: Figure<number>;
  onClose(): void;
  onSave(countedAmount: number, reason: string): unknown;
  /** The sales from the open shift's opening on. */
  shiftSales: Figure<readonly Sale[]>;
  productById: ReadonlyMap<string, Product>;
}

export function CloseCashDialog({ expected, onClose, onSave, shiftSales, productById }: CloseCashDialogProps) {
  const rows = useMemo(() => selectCashDenominations(loadCashDenominations()), []);
  const [mode, setMode] = useState<CloseCashMode>("contador");
  const [typed, setTyped] = useState("");
  const [counts, setCounts] = useState<Record<string, string>>({});
  const [reason, setReason] = useState("");
  const [summary, setSummary] = useState(false);
  const [saving, setSaving] = useState(false);
  const busy = useRef(false);
  const expectedValue = expected.whole ? Number(expected.value) || 0 : 0;
  const count = closeCashCount({ mode, typed, rows, counts, expected: expectedValue, reason });
  // Until the expected cash is whole, the count has no difference to show, ask a reason for or close with.
  const known = expected.whole;

  const shift = useMemo(
    () =>
      mapFigure(shiftSales, (sales) => {
        const total = sales.reduce((sum, sale) => sum + sale.total, 0);
        return { total, profit: total - costOf(sales.flatMap((sale) => sale.items), productById) };
      }),
    [shiftSales, productById],
  );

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
          <Line label="Total vendido" value={<Shown figure={shift}>{(f) => formatCurrency(f.total)}</Shown>} />
          <Line label="Lucro do turno" value={<Shown figure={shift}>{(f) => formatCurrency(f.profit)}</Shown>} />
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
        {count.hasEntry && known ? count.label : ""}
      </p>
      {count.hasEntry && (
        <dl className="mb-3 space-y-1 text-sm">
          <Line label="Esperado" value={<Shown figure={expected}>{(value) => formatCurrency(Number(value) || 0)}</Shown>} />
          <Line label="Contado" value={formatCurrency(count.counted)} />
          <Line label="Diferença" value={known ? count.preview : <HistoryPending />} />
        </dl>
      )}
      {known && count.needsReason && (
        <Field label="Motivo da diferença (obrigatório)">
          <Input placeholder="Ex: troco entregue, conferência pendente" value={reason} onChange={(e) => setReason(e.target.value)} />
        </Field>
      )}
      <Button
        className="w-full justify-center"
        disabled={!known || !count.canClose}
        title={known ? undefined : closeWaitText}
        onClick={() => known && count.canClose && setSummary(true)}
      >
        Fechar caixa
      </Button>
      {!known && (
        <p className="mt-2 text-center text-xs" style={{ color: colors.muted }}>
          {closeWaitText}
        </p>
      )}
    </Modal>
  );
}

function Line({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="flex justify-between gap-4">
      <dt style={{ color: colors.muted }}>{label}</dt>
      <dd className="font-semibold">{value}</dd>
    </div>
  );
}
