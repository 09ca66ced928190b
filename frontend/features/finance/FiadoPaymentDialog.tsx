// Receiving a payment of store credit; paying more than the debt leaves a credit.
// While a shift is open, money received at the counter goes into its drawer.
import { HandCoins } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import { fieldText, formatCurrency, plainCents, readNumber } from "../../domain/money";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { NumberInput } from "../../ui/NumberInput";
import { Modal } from "../../ui/Modal";
import { usePendingAction } from "../../ui/usePendingAction";

export interface FiadoPaymentDialogProps {
  customer: Customer;
  saldoDevedor: number;
  onClose: () => void;
  /** A shift is open: the payment may be received in its drawer. */
  shiftOpen?: boolean;
  onSave: (customerId: string, value: number, note: string, intoDrawer: boolean) => unknown;
}

export function FiadoPaymentDialog({ customer, saldoDevedor = 0, shiftOpen = false, onClose, onSave }: FiadoPaymentDialogProps) {
  const formId = useId();
  const [value, setValue] = useState(() => (saldoDevedor > 0 ? fieldText(plainCents(saldoDevedor), "amount") : ""));
  const [note, setNote] = useState("");
  const [inCash, setInCash] = useState(true);
  const [pending, run] = usePendingAction();
  const amount = readNumber(value, "amount") ?? 0;
  const valid = amount > 0;
  return (
    <Modal title={`Registrar pagamento · ${customer.name}`} icon={HandCoins} iconColor={colors.sage} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>Registrar pagamento</Button>
        </>
      }>
      <form id={formId} onSubmit={(e) => { e.preventDefault(); if (valid) run(() => onSave(customer.id, amount, note, shiftOpen && inCash)); }}>
        <div className="mb-3 text-sm" style={{ color: colors.cream }}>{`Saldo devedor atual: ${formatCurrency(saldoDevedor)}`}</div>
        <Field label="Valor pago (R$)"><NumberInput kind="amount" value={value} onChange={(e) => setValue(e.target.value)} /></Field>
        <Field label="Observação (opcional)"><Input placeholder="Ex: pagou metade em dinheiro" value={note} onChange={(e) => setNote(e.target.value)} /></Field>
        {shiftOpen && (
          <label className="flex items-center gap-2 text-sm" style={{ color: colors.cream }}>
            <input type="checkbox" checked={inCash} onChange={(e) => setInCash(e.target.checked)} />
            Recebido em dinheiro no caixa
          </label>
        )}
      </form>
    </Modal>
  );
}
