// A card charge on the chosen Mercado Pago Point terminal: the order is
// created for the amount, watched every 2.5 s, and its approval handed to the
// caller once. An order that may still be paid is withdrawn whenever the
// dialog stops watching it.
import { CreditCard } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { errorText, unknownFailureText } from "../../../host/errors";
import { colors } from "../../../ui/colors";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { useLeaveGuard } from "../../../store/useLeaveGuard";
import { cancelMpPointOrder, checkMpPointOrder, createMpPointOrder } from "../../../host/paymentClients";
import { type PointOrderStatus } from "../../../domain/paymentIntegrations";
import { ChargeAmount, ChargeBody, ErrorText, ResultBadge, Spinner } from "./chargeParts";
import { isFinalPointState, pointApproval, pointReference, POINT_POLL_INTERVAL_MS, type TerminalPaymentDetails } from "./terminalPayment";

export interface PointChargeDialogProps {
  value: number;
  onApproved: (details: TerminalPaymentDetails) => void;
  onClose: () => void;
}

/** The order being watched and the amount it was created for. */
interface Watched {
  order: PointOrderStatus;
  amount: number;
}

export function PointChargeDialog({ value, onApproved, onClose }: PointChargeDialogProps) {
  const [status, setStatus] = useState("creating");
  const [watched, setWatched] = useState<Watched | null>(null);
  const [error, setError] = useState("");
  const latest = useRef<Watched | null>(null);
  const withdrawn = useRef(new Set<string>());
  const approved = useRef(false);
  const approve = useRef(onApproved);
  useLayoutEffect(() => {
    approve.current = onApproved;
  });

  /** Cancels an order once, when it has an id and may still be paid; failures are ignored. */
  const withdraw = useCallback((order: PointOrderStatus | null | undefined) => {
    if (!order?.id || isFinalPointState(order.status) || withdrawn.current.has(order.id)) return;
    withdrawn.current.add(order.id);
    cancelMpPointOrder(order.id).catch(() => {});
  }, []);

  useEffect(() => {
    let current = true;
    setStatus("creating");
    setWatched(null);
    setError("");
    latest.current = null;
    createMpPointOrder(value, pointReference()).then(
      (order) => {
        if (!current) return withdraw(order);
        latest.current = { order, amount: value };
        setWatched(latest.current);
        setStatus(order.status);
      },
      (failure: unknown) => {
        if (!current) return;
        setError(errorText(failure, unknownFailureText));
        setStatus("error");
      },
    );
    return () => {
      current = false;
      withdraw(latest.current?.order);
      latest.current = null;
    };
  }, [value, withdraw]);

  const orderId = watched?.order.id ?? "";
  useEffect(() => {
    if (!orderId || status === "error" || isFinalPointState(status)) return;
    let current = true;
    const timer = setInterval(() => {
      checkMpPointOrder(orderId).then(
        (order) => {
          if (!current || !latest.current) return;
          latest.current = { order, amount: latest.current.amount };
          setWatched(latest.current);
          setStatus(order.status);
        },
        () => {
          // a failed check: the next tick tries again
        },
      );
    }, POINT_POLL_INTERVAL_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [orderId, status]);

  useEffect(() => {
    if (status !== "processed" || approved.current || !watched) return;
    approved.current = true;
    approve.current(pointApproval(watched.order, watched.amount));
  }, [status, watched]);

  const waiting = status !== "error" && !isFinalPointState(status);
  useLeaveGuard(waiting ? "charging" : "idle");

  const cancelAndClose = () => {
    withdraw(latest.current?.order);
    onClose();
  };

  if (status === "processed") {
    return (
      <Modal title="Pagamento aprovado" icon={CreditCard} onClose={onClose} footer={<div className="flex justify-end"><Button onClick={onClose}>Continuar</Button></div>}>
        <ChargeBody>
          <ResultBadge ok />
          <ChargeAmount value={watched?.amount ?? value} size={32} />
          <p className="text-sm font-semibold" style={{ color: colors.sage }}>Cartão registrado na venda</p>
        </ChargeBody>
      </Modal>
    );
  }
  if (!waiting) {
    const text = error || (status === "expired" ? "A cobrança expirou. Gere uma nova tentativa." : "A maquininha não aprovou esta cobrança.");
    return (
      <Modal title="Cobrança não concluída" icon={CreditCard} iconColor={colors.red} onClose={onClose} footer={<div className="flex justify-end"><Button variant="ghost" onClick={onClose}>Fechar</Button></div>}>
        <ChargeBody>
          <ErrorText>{text}</ErrorText>
        </ChargeBody>
      </Modal>
    );
  }
  return (
    <Modal title="Cobrança na Point" icon={CreditCard} onClose={cancelAndClose} footer={<div className="flex justify-end"><Button variant="ghost" onClick={cancelAndClose}>Cancelar cobrança</Button></div>}>
      <ChargeBody>
        <Spinner size={28} />
        <ChargeAmount value={watched?.amount ?? value} size={32} />
        <p className="text-sm" style={{ color: colors.cream }}>
          {status === "creating" ? "Enviando valor para a maquininha..." : "Aguardando o cliente pagar na Point..."}
        </p>
        <p className="text-xs" style={{ color: colors.mutedSoft }}>Não feche esta tela até aparecer a confirmação.</p>
      </ChargeBody>
    </Modal>
  );
}
