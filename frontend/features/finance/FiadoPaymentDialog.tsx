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
import { customerWaitText, Shown } from "../../ui/HistoryPending";
import type { Figure } from "../../domain/figure";

export interface FiadoPaymentDialogProps {
  customer: Customer;
  /** The customer's debt: waiting until the older history is in. */
  saldoDevedor: Figure<number>;
  onClose: () => void;
  /** A shift is open: the payment may be received in its drawer. */
  shiftOpen?: boolean;
  onSave: (customerId: string, value: number, note: string, intoDrawer: boolean) => unknown;
}

export function FiadoPaymentDialog({ customer, saldoDevedor, shiftOpen = false, onClose, onSave }: FiadoPaymentDialogProps) {
  const formId = useId();
  // The field offers the debt until something is typed, also when the debt is whole only after the dialog opened.
  const [typed, setValue] = useState<string | null>(null);
  const value = typed ?? (saldoDevedor.whole && saldoDevedor.value > 0 ? fieldText(plainCents(saldoDevedor.value), "amount") : "");
  const [note, setNote] = useState("");
  const [inCash, setInCash] = useState(true);
  const [pending, run] = usePendingAction();
  const amount = readNumber(value, "amount") ?? 0;
  // The payment is taken against the debt shown: none is taken before it is whole.
  const valid = amount > 0 && saldoDevedor.whole;
  return (
    <Modal title={`Registrar pagamento · ${customer.name}`} icon={HandCoins} iconColor={colors.sage} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending} title={saldoDevedor.whole ? undefined : customerWaitText}>Registrar pagamento</Button>
        </>
      }>
      <form id={formId} onSubmit={(e) => { e.preventDefault(); if (valid) run(() => onSave(customer.id, amount, note, shiftOpen && inCash)); }}>
        <div className="mb-3 text-sm" style={{ color: colors.cream }}>
          Saldo devedor atual: <Shown figure={saldoDevedor}>{(debt) => formatCurrency(debt)}</Shown>
        </div>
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
