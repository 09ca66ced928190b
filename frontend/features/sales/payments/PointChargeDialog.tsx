// A card charge on the chosen Mercado Pago Point terminal: the order is
// created for the amount, watched every 2.5 s, and its approval handed to the
// caller once. The operator's cancel closes the dialog only once the provider
// has withdrawn the order; a refused withdrawal keeps it open, still watching,
// with the provider's text and a retry. An order that may still be paid is
// withdrawn whenever the dialog stops watching it.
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

/** The operator's cancel: asked while the order is being created, under way, or refused with the provider's text. */
type CancelState = { phase: "idle" } | { phase: "requested" } | { phase: "cancelling" } | { phase: "refused"; message: string };

export function PointChargeDialog({ value, onApproved, onClose }: PointChargeDialogProps) {
  const [status, setStatus] = useState("creating");
  const [watched, setWatched] = useState<Watched | null>(null);
  const [error, setError] = useState("");
  const latest = useRef<Watched | null>(null);
  const withdrawn = useRef(new Set<string>());
  const approved = useRef(false);
  const approve = useRef(onApproved);
  const close = useRef(onClose);
  useLayoutEffect(() => {
    approve.current = onApproved;
    close.current = onClose;
  });
  const [cancel, setCancelState] = useState<CancelState>({ phase: "idle" });
  const cancelState = useRef<CancelState>(cancel);
  const setCancel = useCallback((next: CancelState) => {
    cancelState.current = next;
    setCancelState(next);
  }, []);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => void (mounted.current = false);
  }, []);
  /** Closes for a withdrawn order once, whichever of the cancel's answer and the next check says so first. */
  const closedForCancel = useRef(false);
  const closeWithdrawn = useCallback(() => {
    if (closedForCancel.current || !mounted.current) return;
    closedForCancel.current = true;
    close.current();
  }, []);

  /** Cancels an order once, when it has an id and may still be paid; failures are ignored. */
  const withdraw = useCallback((order: PointOrderStatus | null | undefined) => {
    if (!order?.id || isFinalPointState(order.status) || withdrawn.current.has(order.id)) return;
    withdrawn.current.add(order.id);
    cancelMpPointOrder(order.id).catch(() => {});
  }, []);

  /** Withdraws the order for the operator: the dialog closes on the provider's yes, and shows its no. */
  const cancelOrder = useCallback(
    (order: PointOrderStatus) => {
      if (cancelState.current.phase === "cancelling") return;
      setCancel({ phase: "cancelling" });
      withdrawn.current.add(order.id);
      cancelMpPointOrder(order.id).then(
        () => closeWithdrawn(),
        (failure: unknown) => {
          withdrawn.current.delete(order.id);
          if (mounted.current) setCancel({ phase: "refused", message: errorText(failure, unknownFailureText) });
        },
      );
    },
    [setCancel, closeWithdrawn],
  );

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
        // Cancelled while it was being created: withdraw it now.
        if (cancelState.current.phase === "requested") {
          if (order.id && !isFinalPointState(order.status)) cancelOrder(order);
          else if (order.status !== "processed") closeWithdrawn(); // paid already: the approval view shows it
        }
      },
      (failure: unknown) => {
        if (!current) return;
        // Nothing reached the terminal: a cancel asked meanwhile is done.
        if (cancelState.current.phase === "requested") return closeWithdrawn();
        setError(errorText(failure, unknownFailureText));
        setStatus("error");
      },
    );
    return () => {
      current = false;
      withdraw(latest.current?.order);
      latest.current = null;
    };
  }, [value, withdraw, cancelOrder, closeWithdrawn]);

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

  // The provider reports the order withdrawn while the operator's cancel is under way or refused.
  useEffect(() => {
    if (status === "canceled" && cancel.phase !== "idle") closeWithdrawn();
  }, [status, cancel.phase, closeWithdrawn]);

  const waiting = status !== "error" && !isFinalPointState(status);
  useLeaveGuard(waiting ? "charging" : "idle");

  const requestCancel = () => {
    const phase = cancelState.current.phase;
    if (phase === "cancelling" || phase === "requested") return;
    const order = latest.current?.order;
    if (!order?.id) return setCancel({ phase: "requested" });
    cancelOrder(order);
  };
  const cancelling = cancel.phase === "requested" || cancel.phase === "cancelling";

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
  if (cancel.phase === "refused") {
    // Still on the terminal: the dialog stays, watching, until the provider withdraws or settles it.
    return (
      <Modal
        title="Cobrança na Point"
        icon={CreditCard}
        iconColor={colors.red}
        onClose={() => {}}
        footer={<div className="flex justify-end"><Button onClick={requestCancel}>Tentar cancelar de novo</Button></div>}
      >
        <ChargeBody>
          <ChargeAmount value={watched?.amount ?? value} size={32} />
          <ErrorText>{`A cobrança não foi cancelada: ${cancel.message}`}</ErrorText>
          <p className="text-xs" style={{ color: colors.mutedSoft }}>
            A cobrança continua na maquininha. Se o cliente pagar, o pagamento entra na venda.
          </p>
        </ChargeBody>
      </Modal>
    );
  }
  const closeView = cancelling ? () => {} : requestCancel;
  return (
    <Modal
      title="Cobrança na Point"
      icon={CreditCard}
      onClose={closeView}
      footer={
        <div className="flex justify-end">
          <Button variant="ghost" disabled={cancelling} onClick={requestCancel}>
            {cancelling ? "Cancelando..." : "Cancelar cobrança"}
          </Button>
        </div>
      }
    >
      <ChargeBody>
        <Spinner size={28} />
        <ChargeAmount value={watched?.amount ?? value} size={32} />
        <p className="text-sm" style={{ color: colors.cream }}>
          {cancelling
            ? "Cancelando a cobrança na maquininha..."
            : status === "creating"
              ? "Enviando valor para a maquininha..."
              : "Aguardando o cliente pagar na Point..."}
        </p>
        <p className="text-xs" style={{ color: colors.mutedSoft }}>Não feche esta tela até aparecer a confirmação.</p>
      </ChargeBody>
    </Modal>
  );
}
