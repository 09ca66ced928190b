// Receiving a payment of store credit; paying more than the debt leaves a credit.
import { HandCoins } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../data/colors";
import { formatCurrency, plainCents } from "../data/money";
import type { Customer } from "../data/records";
import { Button } from "../shell/Button";
import { Field } from "../shell/Field";
import { Input } from "../shell/Input";
import { Modal } from "../shell/Modal";
import { usePendingAction } from "../stock/usePendingAction";

export interface FiadoPaymentDialogProps {
  customer: Customer;
  saldoDevedor: number;
  onClose: () => void;
  onSave: (customerId: string, value: number, note: string) => unknown;
}

export function FiadoPaymentDialog({ customer, saldoDevedor = 0, onClose, onSave }: FiadoPaymentDialogProps) {
  const formId = useId();
  const [value, setValue] = useState(() => (saldoDevedor > 0 ? plainCents(saldoDevedor).toFixed(2) : ""));
  const [note, setNote] = useState("");
  const [pending, run] = usePendingAction();
  const amount = Number(value);
  const valid = value.trim() !== "" && Number.isFinite(amount) && amount > 0;
  return (
    <Modal title={`Registrar pagamento · ${customer.name}`} icon={HandCoins} iconColor={colors.sage} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>Registrar pagamento</Button>
        </>
      }>
      <form id={formId} onSubmit={(e) => { e.preventDefault(); if (valid) run(() => onSave(customer.id, amount, note)); }}>
        <div className="mb-3 text-sm" style={{ color: colors.cream }}>{`Saldo devedor atual: ${formatCurrency(saldoDevedor)}`}</div>
        <Field label="Valor pago (R$)"><Input type="number" min={0} step="0.01" value={value} onChange={(e) => setValue(e.target.value)} /></Field>
        <Field label="Observação (opcional)"><Input placeholder="Ex: pagou metade em dinheiro" value={note} onChange={(e) => setNote(e.target.value)} /></Field>
      </form>
    </Modal>
  );
}
