// Redeeming loyalty points for a discount.
import { Star } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { usePendingAction } from "../../ui/usePendingAction";
import { customerWaitText, HistoryPending, Shown } from "../../ui/HistoryPending";
import type { Figure } from "../../domain/figure";
import { redeemProposal } from "./redeemProposal";
import { pointsShortText } from "../../domain/derived/customerLoyalty";
import { fieldText, formatCount, readNumber, readNumberOrZero } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

export interface RedeemPointsDialogProps {
  customer: Customer;
  /** The customer's points: waiting until the older history is in. */
  balance: Figure<number>;
  pointValue?: number;
  onClose: () => void;
  onSave: (customerId: string, points: number, value: number, note: string) => unknown;
}

export function RedeemPointsDialog({ customer, balance: held, pointValue = 0, onClose, onSave }: RedeemPointsDialogProps) {
  const formId = useId();
  const [pointsText, setPointsText] = useState("");
  const [typedDiscount, setTypedDiscount] = useState<string | null>(null);
  const [note, setNote] = useState("");
  const [pending, run] = usePendingAction();
  const read = readNumber(pointsText, "whole");
  const whole = read !== null;
  const points = read ?? 0;
  const discount = typedDiscount ?? (whole && points > 0 ? fieldText(redeemProposal(points, pointValue), "amount") : "");
  const value = readNumberOrZero(discount, "amount");
  // Nothing is redeemed before the balance is whole.
  const balance = held.whole ? held.value : null;
  const valid = whole && points > 0 && balance !== null && points <= balance && value !== null;
  const submit = () => {
    if (!valid) return;
    run(() => onSave(customer.id, points, value ?? 0, note));
  };
  return (
    <Modal title={`Resgatar pontos · ${customer.name}`} icon={Star} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending} title={held.whole ? undefined : customerWaitText}>Resgatar pontos</Button>
        </>
      }>
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <div className="mb-3 text-sm" style={{ color: colors.cream }}>
          <Shown figure={held} pending={<>Saldo atual: <HistoryPending /></>}>{(points) => `Saldo atual: ${formatCount(points)} pontos`}</Shown>
        </div>
        <Field label="Pontos a resgatar">
          <NumberInput kind="whole" placeholder={balance === null ? "" : `Até ${balance}`} value={pointsText} onChange={(e) => setPointsText(e.target.value)} />
          {whole && balance !== null && points > balance ? <span className="mt-1 block text-xs" style={{ color: colors.red }}>{pointsShortText(balance)}</span> : null}
        </Field>
        <Field label="Desconto concedido (R$)">
          <NumberInput kind="amount" optional placeholder="Ex: 5,00" value={discount} onChange={(e) => setTypedDiscount(e.target.value)} />
        </Field>
        <Field label="Observação (opcional)"><Input placeholder="Ex: desconto na compra de hoje" value={note} onChange={(e) => setNote(e.target.value)} /></Field>
      </form>
    </Modal>
  );
}
