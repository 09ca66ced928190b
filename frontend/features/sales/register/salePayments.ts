// The checkout's decisions: the entry a typed payment or an approved terminal
// charge becomes, the terminal buttons, when a sale may be confirmed and what
// its button reads, the fiado due date, and what holds the screen open.
import { numberOrNull } from "../../../domain/convert";
import { localDayOf } from "../../../domain/dates";
import { formatCurrency, readNumber, round2 } from "../../../domain/money";
import type { LeaveGuardState } from "../../../store/leaveGuard";
import type { CartItem, CartPayment } from "../../../domain/cart";
import type { PixIntegrationConfig } from "../../../domain/paymentIntegrations";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import { paymentToAdd } from "../quotes/quoteDraft";
import { customerWaitText } from "../../../ui/HistoryPending";

/** An entry to append, or a refusal; a null message means nothing happens, silently. */
export type PaymentEntryResult = { ok: true; entry: CartPayment } | { ok: false; message: string | null };

export const FIADO_NEEDS_CUSTOMER = "Escolha o cliente para lançar uma venda no fiado.";
export const TERMINAL_PAYMENT_REMOVAL_QUESTION =
  "Este pagamento foi aprovado na maquininha e não será estornado. Remover mesmo assim?";

const FIADO = "fiado";
const TOLERANCE = 1e-9;
const FIADO_TERM_DAYS = 30;

const fiadoTotal = (payments: readonly CartPayment[]) =>
  payments.reduce((sum, p) => (p.method === FIADO ? sum + (Number(p.value) || 0) : sum), 0);

/** The amount a typed value charges: what was typed, at most what remains; 0 when nothing would be charged. */
export function chargeAmount(valueText: string, remaining: number): number {
  return paymentToAdd(readNumber(valueText, "amount"), remaining) ?? 0;
}

/** What "Adicionar" appends for the typed value, or why it appends nothing. */
export function paymentEntryFor(input: {
  method: string;
  valueText: string;
  remaining: number;
  customer: { id: string; creditLimit?: unknown } | null;
  /** The customer's open store-credit debt; 0 without a customer, null while it is read. */
  debt: number | null;
  /** The entries already added. */
  payments: readonly CartPayment[];
  /** The fiado date field; empty text is no date. */
  dueDate: string;
}): PaymentEntryResult {
  const value = chargeAmount(input.valueText, input.remaining);
  if (value <= 0) return { ok: false, message: null };
  if (input.method !== FIADO) return { ok: true, entry: { method: input.method, value } };

  if (!input.customer) return { ok: false, message: FIADO_NEEDS_CUSTOMER };
  // A customer without a limit is not checked here, nor one whose debt is still read: the sale waits for it.
  const limit = numberOrNull(input.customer.creditLimit);
  if (limit !== null && input.debt !== null) {
    const available = Math.max(0, limit - Math.max(0, Number(input.debt) || 0));
    if (fiadoTotal(input.payments) + value > available + TOLERANCE) {
      return { ok: false, message: `O limite disponível desse cliente é ${formatCurrency(available)}.` };
    }
  }
  return { ok: true, entry: { method: FIADO, value, dueDate: input.dueDate || null } };
}

/**
 * The entry of a charge the Point or PlugPag terminal approved. It records what the
 * terminal charged, whatever the value field holds by now.
 */
export function terminalEntryFor(details: TerminalPaymentDetails, chosenMethod: string): CartPayment {
  const entry: CartPayment = {
    method: details.method || (chosenMethod === "debito" ? "debito" : "credito"),
    value: round2(Number(details.amount) || 0),
    terminal: details.provider || "mercadopago_point",
  };
  if (details.provider) entry.provider = details.provider;
  if (details.transactionCode != null) entry.transactionCode = details.transactionCode;
  if (details.cardBrand != null) entry.cardBrand = details.cardBrand;
  if (details.nsu != null) entry.nsu = details.nsu;
  if (details.installments != null) entry.installments = details.installments;
  if (details.grossValue != null && Number.isFinite(details.grossValue)) entry.grossValue = round2(details.grossValue);
  return entry;
}

export interface TerminalButton {
  shown: boolean;
  enabled: boolean;
}

const isSet = (text: string | null | undefined) => typeof text === "string" && text.trim() !== "";

/** The PIX, PlugPag and Point buttons beside the value field for the chosen method and settings. */
export function terminalButtons(input: {
  method: string;
  valueText: string;
  remaining: number;
  integration: PixIntegrationConfig;
}): { pix: TerminalButton; plugpag: TerminalButton & { defaultMethod: "debit" | "credit" }; point: TerminalButton } {
  const { method, integration } = input;
  const typed = readNumber(input.valueText, "amount") ?? 0;
  const remains = input.remaining > 0;
  const card = method === "credito" || method === "debito";
  return {
    pix: { shown: method === "pix", enabled: typed > 0 && remains },
    plugpag: {
      shown: card && integration.pbPlugpagEnabled === true && isSet(integration.pbComPort) && isSet(integration.pbDllPath),
      enabled: typed >= 1 && remains,
      defaultMethod: method === "debito" ? "debit" : "credit",
    },
    point: {
      shown: method === "credito" && integration.mpPointEnabled === true && isSet(integration.mpTerminalId),
      enabled: typed > 0 && remains,
    },
  };
}

/** Whether the sale may be handed to the sale action now. */
export function canConfirmSale(input: {
  cart: readonly CartItem[];
  payments: readonly CartPayment[];
  remaining: number;
  busy: boolean;
  customerId: string | null;
}): boolean {
  if (input.busy || input.cart.length === 0 || input.payments.length === 0) return false;
  if (input.remaining > 0) return false;
  return !(input.payments.some((p) => p.method === FIADO) && !input.customerId);
}

/**
 * Whether a sale for the chosen customer waits for their figures: the debt while
 * fiado is among the payments, the balance while points are typed.
 */
export function waitsForCustomer(input: {
  customerId: string | null;
  payments: readonly CartPayment[];
  pointsText: string;
  debtWhole: boolean;
  balanceWhole: boolean;
}): boolean {
  if (!input.customerId) return false;
  if (!input.debtWhole && input.payments.some((p) => p.method === FIADO)) return true;
  return !input.balanceWhole && input.pointsText.trim() !== "";
}

/** `waiting`: the sale could be confirmed but for the customer's figures. */
export function confirmButtonText(input: { busy: boolean; allowed: boolean; waiting?: boolean; cartEmpty: boolean; remaining: number }): string {
  if (input.busy) return "Registrando...";
  if (input.allowed) return "Confirmar venda";
  if (input.waiting) return customerWaitText;
  if (input.cartEmpty) return "Adicione produtos";
  return `Falta pagar ${formatCurrency(input.remaining)}`;
}

/** The local day 30 days after `now`, as YYYY-MM-DD: at 22:00 in São Paulo still counted from that day. */
export function fiadoDueDate(now: number = Date.now()): string {
  const today = new Date(now);
  return localDayOf(new Date(today.getFullYear(), today.getMonth(), today.getDate() + FIADO_TERM_DAYS, 12));
}

/** Payments listed and not yet registered hold the screen open behind a question. */
export function saleGuardState(payments: readonly CartPayment[]): LeaveGuardState {
  return payments.length > 0 ? "unsavedPayments" : "idle";
}

/** The question removing a payment asks first: only a charge a terminal approved asks one. */
export function removePaymentQuestion(payment: CartPayment): string | null {
  return payment.terminal ? TERMINAL_PAYMENT_REMOVAL_QUESTION : null;
}
