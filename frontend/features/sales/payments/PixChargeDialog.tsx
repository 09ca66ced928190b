// A PIX charge for one amount: its QR code and copy-and-paste code, checked
// every 3 s until the provider reports it. A PIX payment records nothing: the
// operator adds it on the point-of-sale screen once it shows confirmed. A
// payment link the customer paid by card is handed to the caller once, as the
// card payment it is.
import { ClipboardCopy, QrCode } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { errorText, unknownFailureText } from "../../../host/errors";
import { colors } from "../../../ui/colors";
import { filled } from "../../../domain/paymentReadiness";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { useLeaveGuard } from "../../../store/useLeaveGuard";
import { checkPixCharge, createPixCharge, getPixIntegration } from "../../../host/paymentClients";
import { type PixIntegrationConfig } from "../../../domain/paymentIntegrations";
import { ChargeAmount, ChargeBody, ErrorText, ResultBadge, Spinner } from "./chargeParts";
import { formatCurrency } from "../../../domain/money";
import { PIX_POLL_INTERVAL_MS, pixCardApproval, type TerminalPaymentDetails } from "./terminalPayment";

export interface PixChargeDialogProps {
  value: number;
  /** Called once when the customer paid the link by card. */
  onApproved?: (details: TerminalPaymentDetails) => void;
  onClose: () => void;
}

interface ShownCharge {
  paymentId: string;
  image: string;
  code: string;
}

export const pixChargeDescription = "Venda Quintavo";

/** Whether the settings name a provider this dialog can charge with. */
export function pixChargeConfigured(config: PixIntegrationConfig): boolean {
  return (config.provider === "mercadopago" && filled(config.mpAccessToken)) || (config.provider === "infinitepay" && filled(config.infiniteHandle));
}

export function PixChargeDialog({ value, onApproved, onClose }: PixChargeDialogProps) {
  const [config, setConfig] = useState<PixIntegrationConfig | null>(null);
  const [charge, setCharge] = useState<ShownCharge | null>(null);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [card, setCard] = useState<TerminalPaymentDetails | null>(null);
  const approved = useRef(false);
  const approve = useRef(onApproved);
  useLayoutEffect(() => {
    approve.current = onApproved;
  });
  const configured = config !== null && pixChargeConfigured(config);

  useEffect(() => {
    let open = true;
    getPixIntegration()
      .catch((): PixIntegrationConfig => ({ provider: "none" }))
      .then((loaded) => open && setConfig(loaded));
    return () => void (open = false);
  }, []);

  // A new value starts over with a new charge; the older one's answer is dropped.
  useEffect(() => {
    if (!configured) return;
    let current = true;
    setCharge(null);
    setStatus("");
    setError("");
    setCard(null);
    approved.current = false;
    createPixCharge(value, pixChargeDescription).then(
      (created) => {
        if (!current) return;
        setCharge({ paymentId: created.paymentId, image: `data:image/png;base64,${created.qrCodeBase64}`, code: created.qrCode });
        setStatus("pending");
      },
      (failure: unknown) => current && setError(errorText(failure, unknownFailureText)),
    );
    return () => void (current = false);
  }, [configured, value]);

  useEffect(() => {
    if (!charge || status !== "pending") return;
    let current = true;
    const timer = setInterval(() => {
      checkPixCharge(charge.paymentId).then(
        (answer) => {
          if (!current) return;
          const paidByCard = pixCardApproval(answer, value);
          if (paidByCard && !approved.current) {
            approved.current = true;
            setCard(paidByCard);
            approve.current?.(paidByCard);
          }
          setStatus(answer.status);
        },
        () => {
          // a failed check: the next tick tries again
        },
      );
    }, PIX_POLL_INTERVAL_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [charge, status, value]);

  useLeaveGuard(charge && status === "pending" ? "charging" : "idle");

  const copy = () => {
    if (charge?.code) void navigator.clipboard?.writeText(charge.code).catch(() => {});
  };

  const view = pixView(config, configured, charge, status, error);
  const close = (variant: "primary" | "ghost") => (
    <Button variant={variant} onClick={onClose}>
      Fechar
    </Button>
  );
  const footer = (children: JSX.Element) => <div className="flex justify-end">{children}</div>;

  switch (view) {
    case "loading":
      return (
        <Modal title="QR Code Pix" icon={QrCode} onClose={onClose}>
          <ChargeBody>
            <p className="text-sm" style={{ color: colors.muted }}>Carregando...</p>
          </ChargeBody>
        </Modal>
      );
    case "approved":
      return (
        <Modal title="Pagamento confirmado" icon={QrCode} onClose={onClose} footer={footer(close("primary"))}>
          <ChargeBody>
            <ResultBadge ok />
            <ChargeAmount value={value} size={28} />
            <p className="text-sm font-semibold" style={{ color: colors.sage }}>{card ? cardPaidText(card) : "Pix recebido"}</p>
            {card?.grossValue ? <p className="text-xs" style={{ color: colors.mutedSoft }}>{`O cliente pagou ${formatCurrency(card.grossValue)} com os juros do parcelamento.`}</p> : null}
          </ChargeBody>
        </Modal>
      );
    case "refused":
      return (
        <Modal title="Pagamento não concluído" icon={QrCode} onClose={onClose} footer={footer(close("ghost"))}>
          <ChargeBody>
            <ErrorText>
              {`O Mercado Pago reportou esse pagamento como ${status === "rejected" ? "recusado" : "cancelado"}. Feche e tente gerar um novo QR Code.`}
            </ErrorText>
          </ChargeBody>
        </Modal>
      );
    case "unconfirmed":
      return (
        <Modal title="Pagamento não confirmado" icon={QrCode} onClose={onClose} footer={footer(close("ghost"))}>
          <ChargeBody>
            <ErrorText>
              O Mercado Pago não informou se este Pix foi pago. Confira no aplicativo do Mercado Pago antes de adicionar o pagamento.
            </ErrorText>
          </ChargeBody>
        </Modal>
      );
    case "pending":
      return (
        <Modal
          title="QR Code Pix"
          icon={QrCode}
          onClose={onClose}
          footer={footer(
            <Button variant="ghost" onClick={copy}>
              <ClipboardCopy size={15} /> Copiar código Pix
            </Button>,
          )}
        >
          <ChargeBody>
            <ChargeAmount value={value} size={28} />
            <img src={charge!.image} alt="QR Code Pix" width={220} height={220} style={{ width: 220, height: 220, boxSizing: "content-box", background: "#fff", padding: 8, borderRadius: 12 }} />
            <p className="flex items-center gap-2 text-sm" style={{ color: colors.muted }}>
              <Spinner size={15} /> Aguardando confirmação automática...
            </p>
          </ChargeBody>
        </Modal>
      );
    case "generating":
      return (
        <Modal title="QR Code Pix" icon={QrCode} onClose={onClose}>
          <ChargeBody>
            <Spinner size={28} />
            <p className="text-sm" style={{ color: colors.muted }}>Gerando cobrança...</p>
          </ChargeBody>
        </Modal>
      );
    default:
      return (
        <Modal title="Pix não configurado" icon={QrCode} onClose={onClose} footer={footer(close("ghost"))}>
          <ChargeBody>
            <ResultBadge ok={false} />
            {error ? <ErrorText>{`Não foi possível gerar a cobrança: ${error}`}</ErrorText> : <p className="text-sm" style={{ color: colors.cream }}>Nenhuma integração Pix configurada</p>}
            <p className="text-xs" style={{ color: colors.mutedSoft }}>
              Vá em <strong>Configurações → Integração Pix</strong> e cadastre suas credenciais do provedor pra usar essa forma de pagamento.
            </p>
          </ChargeBody>
        </Modal>
      );
  }
}

/** "Cartão de crédito em 3x registrado na venda" */
function cardPaidText(card: TerminalPaymentDetails): string {
  if (card.method === "debito") return "Cartão de débito registrado na venda";
  return card.installments && card.installments > 1 ? `Cartão de crédito em ${card.installments}x registrado na venda` : "Cartão de crédito registrado na venda";
}

type PixView = "loading" | "approved" | "refused" | "unconfirmed" | "pending" | "generating" | "unconfigured";

/** The first view whose condition holds. */
function pixView(config: PixIntegrationConfig | null, configured: boolean, charge: ShownCharge | null, status: string, error: string): PixView {
  if (config === null) return "loading";
  if (charge) {
    if (status === "approved") return "approved";
    if (status === "rejected" || status === "cancelled") return "refused";
    if (status === "pending") return "pending";
    if (status !== "") return "unconfirmed";
  }
  if (configured && !error) return "generating";
  return "unconfigured";
}
