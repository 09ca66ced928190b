// Reconciling one card payment against the acquirer's payout.
import { CreditCard } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import type { SalePayment } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { NumberInput } from "../../ui/NumberInput";
import { Select } from "../../ui/Select";
import { usePendingAction } from "../../ui/usePendingAction";
import { receivableDraft, receivableFigureKinds, receivableIssues, receivableToSave, type ReceivableDraft } from "./receivableDraft";
import { saleCode } from "./receivables";

export interface ReceivableDialogProps {
  initial: SalePayment;
  onClose: () => void;
  onSave: (payment: ReturnType<typeof receivableToSave>) => unknown;
}

export function ReceivableDialog({ initial, onClose, onSave }: ReceivableDialogProps) {
  const formId = useId();
  const [d, setD] = useState(() => receivableDraft(initial));
  const [pending, run] = usePendingAction();
  const set = (key: keyof ReceivableDraft) => (e: { target: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement }) => {
    const value = e.target.value;
    setD((old) => ({ ...old, [key]: value }));
  };
  const issue = receivableIssues(d);
  const num = (key: keyof typeof receivableFigureKinds, label: string) => (
    <Field label={label}><NumberInput kind={receivableFigureKinds[key]} optional value={d[key]} onChange={set(key)} /></Field>
  );
  return (
    <Modal wide title="Conferir recebível" subtitle={`Venda #${saleCode(initial.saleId)}`} icon={CreditCard} onClose={onClose}
      footer={
        <>
          {issue ? <span className="mr-auto text-xs" style={{ color: colors.red }}>{issue}</span> : null}
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={issue !== null || pending}>Salvar conferência</Button>
        </>
      }>
      <form id={formId} onSubmit={(e) => { e.preventDefault(); if (!issue) run(() => onSave(receivableToSave(initial, d))); }}>
        <div className="grid gap-3 md:grid-cols-2">
          <Field label="Maquininha/provedor"><Input placeholder="Ex: PagBank" value={d.provider} onChange={set("provider")} /></Field>
          <Field label="Bandeira"><Input placeholder="Ex: Visa" value={d.cardBrand} onChange={set("cardBrand")} /></Field>
          <Field label="NSU"><Input value={d.nsu} onChange={set("nsu")} /></Field>
          <Field label="Código da transação"><Input value={d.transactionCode} onChange={set("transactionCode")} /></Field>
          {num("installments", "Parcelas")}
          {num("grossValue", "Valor bruto")}
          {num("feeRate", "Taxa (%)")}
          {num("feeValue", "Valor da taxa")}
          {num("netValue", "Valor líquido")}
          <Field label="Previsão de recebimento"><Input type="date" value={d.expectedSettlementAt} onChange={set("expectedSettlementAt")} /></Field>
          <Field label="Situação">
            <Select value={d.reconciliationStatus} onChange={set("reconciliationStatus")}>
              <option value="pending">A conferir</option>
              <option value="settled">Liquidado</option>
            </Select>
          </Field>
          {d.reconciliationStatus === "settled" ? (
            <Field label="Data de liquidação"><Input type="date" value={d.settledAt} onChange={set("settledAt")} /></Field>
          ) : null}
        </div>
        <Field label="Observações">
          <textarea className="w-full rounded-xl px-3 py-2 text-sm" rows={3} value={d.reconciliationNotes} onChange={set("reconciliationNotes")}
            style={{ background: colors.panel2, color: colors.cream, border: `1px solid ${colors.border}` }} />
        </Field>
      </form>
    </Modal>
  );
}
