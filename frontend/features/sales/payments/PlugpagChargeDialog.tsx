// A card charge on the PagBank terminal through the PlugPag library: the
// operator picks credit (with instalments) or debit and sends the amount;
// the approval goes to the caller. While the terminal works the dialog
// cannot be closed.
import { CreditCard } from "lucide-react";
import { useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { errorText, unknownFailureText } from "../../../host/errors";
import { colors, tint } from "../../../ui/colors";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { Select } from "../../../ui/Select";
import { useLeaveGuard } from "../../../store/useLeaveGuard";
import { createPlugpagPayment } from "../../../host/paymentClients";
import { type PlugPagMethod, type PlugPagPaymentResult } from "../../../domain/paymentIntegrations";
import { ChargeAmount, ChargeBody, ErrorText, ResultBadge, Spinner } from "./chargeParts";
import { installmentChoices } from "./installmentChoices";
import { plugpagApproval, plugpagReference, type TerminalPaymentDetails } from "./terminalPayment";

export interface PlugpagChargeDialogProps {
  value: number;
  defaultMethod?: PlugPagMethod;
  onApproved: (details: TerminalPaymentDetails) => void;
  onClose: () => void;
}

type Phase = "ready" | "processing" | "approved" | "error";

const title = "Cobrar na maquininha PagBank";

export function PlugpagChargeDialog({ value, defaultMethod = "credit", onApproved, onClose }: PlugpagChargeDialogProps) {
  const [phase, setPhase] = useState<Phase>("ready");
  const [method, setMethod] = useState<PlugPagMethod>(defaultMethod);
  const [installments, setInstallments] = useState(1);
  const [error, setError] = useState("");
  const [result, setResult] = useState<{ payment: PlugPagPaymentResult; amount: number } | null>(null);
  const installmentsId = useId();
  const open = useRef(true);
  const sending = useRef(false);
  const approve = useRef(onApproved);
  useLayoutEffect(() => {
    approve.current = onApproved;
  });
  useEffect(() => {
    open.current = true;
    return () => void (open.current = false);
  }, []);

  useLeaveGuard(phase === "processing" ? "charging" : "idle");

  const choose = (next: PlugPagMethod) => {
    setMethod(next);
    setInstallments(1);
  };

  const send = () => {
    if (value < 1 || sending.current) return;
    sending.current = true;
    const amount = value;
    const count = method === "credit" ? installments : 1;
    const chosen = method;
    setPhase("processing");
    setError("");
    // The attempt's own amount and choices are what the terminal charged,
    // so its approval is reported with them whatever the dialog shows since.
    createPlugpagPayment(amount, chosen, count, plugpagReference())
      .then(
        (payment) => {
          if (!open.current) return;
          setResult({ payment, amount });
          setPhase("approved");
          approve.current(plugpagApproval(payment, chosen, count, amount));
        },
        (failure: unknown) => {
          if (!open.current) return;
          setError(errorText(failure, unknownFailureText));
          setPhase("error");
        },
      )
      .finally(() => void (sending.current = false));
  };

  if (phase === "approved" && result) {
    const { payment, amount } = result;
    return (
      <Modal title="Pagamento aprovado" icon={CreditCard} onClose={onClose} footer={<div className="flex justify-end"><Button onClick={onClose}>Continuar</Button></div>}>
        <ChargeBody>
          <ResultBadge ok />
          <ChargeAmount value={amount} size={32} />
          <p className="text-sm font-semibold" style={{ color: colors.sage }}>{`${payment.cardBrand || "Cartão PagBank"} · venda confirmada`}</p>
          {payment.hostNsu ? <p className="text-xs" style={{ color: colors.mutedSoft }}>{`NSU ${payment.hostNsu}`}</p> : null}
        </ChargeBody>
      </Modal>
    );
  }
  if (phase === "processing") {
    return (
      <Modal title={title} icon={CreditCard} onClose={() => {}}>
        <ChargeBody>
          <ChargeAmount value={value} size={32} />
          <Spinner size={28} />
          <p className="text-sm" style={{ color: colors.cream }}>Acompanhe as instruções na maquininha...</p>
          <p className="text-xs" style={{ color: colors.mutedSoft }}>Não feche o Quintavo nem desligue o Bluetooth.</p>
        </ChargeBody>
      </Modal>
    );
  }
  const choices = installmentChoices(value);
  const methodButton = (id: PlugPagMethod, label: string) => {
    const chosen = method === id;
    return (
      <button
        type="button"
        aria-pressed={chosen}
        onClick={() => choose(id)}
        className="flex-1 rounded-xl px-3 py-2.5 text-sm font-semibold"
        style={{
          border: `1px solid ${chosen ? colors.brass : colors.border}`,
          background: chosen ? tint(colors.brass, 14) : colors.panel2,
          color: chosen ? colors.brass : colors.cream,
        }}
      >
        {label}
      </button>
    );
  };
  return (
    <Modal title={title} icon={CreditCard} onClose={onClose}>
      <div className="mb-4 text-center">
        <ChargeAmount value={value} size={32} />
      </div>
      <div className="mb-3">
        <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Tipo de pagamento</span>
        <div className="flex gap-2" role="group" aria-label="Tipo de pagamento">
          {methodButton("credit", "Crédito")}
          {methodButton("debit", "Débito")}
        </div>
      </div>
      {method === "credit" ? (
        <div className="mb-3">
          <label htmlFor={installmentsId} className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>Parcelas</label>
          <Select id={installmentsId} value={installments} onChange={(e) => setInstallments(Number(e.target.value))}>
            {choices.map((choice) => (
              <option key={choice.count} value={choice.count}>{choice.label}</option>
            ))}
          </Select>
        </div>
      ) : null}
      {error ? (
        <div className="mb-3 rounded-xl px-3 py-2" style={{ background: tint(colors.red, 12) }}>
          <ErrorText>{error}</ErrorText>
        </div>
      ) : null}
      <Button className="w-full justify-center" disabled={value < 1} onClick={send}>
        Enviar para a maquininha
      </Button>
    </Modal>
  );
}
