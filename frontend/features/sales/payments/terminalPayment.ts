// What an approved terminal payment hands to the point-of-sale screen, and
// the references each terminal charge is sent with.
import { newId } from "../../../domain/ids";
import type { PixChargeStatus, PlugPagMethod, PlugPagPaymentResult, PointOrderStatus } from "../../../domain/paymentIntegrations";

export interface TerminalPaymentDetails {
  method: "credito" | "debito";
  provider: "mercadopago_point" | "pagbank_plugpag" | "infinitepay";
  transactionCode: string | null;
  cardBrand?: string;
  nsu?: string;
  installments?: number;
  /** The value sent to the terminal: what the customer was charged. */
  amount: number;
  /** What the customer paid, interest included, when the provider reports more than `amount`. */
  grossValue?: number;
}

export const PIX_POLL_INTERVAL_MS = 3000;
export const POINT_POLL_INTERVAL_MS = 2500;

/** Point order states after which nothing more is checked. */
export const finalPointStates: readonly string[] = ["processed", "failed", "canceled", "expired"];

export const isFinalPointState = (status: string) => finalPointStates.includes(status);

/** "venda_" and a new id, at most 64 characters: one per Point order. */
export function pointReference(id: string = newId()): string {
  return `venda_${id}`.slice(0, 64);
}

/** The last 10 ASCII letters and digits of a new id: one per PlugPag attempt. */
export function plugpagReference(id: string = newId()): string {
  return id.replace(/[^A-Za-z0-9]/g, "").slice(-10);
}

export function pointApproval(order: Pick<PointOrderStatus, "id" | "paymentMethod">, amount: number): TerminalPaymentDetails {
  return {
    method: order.paymentMethod === "debit_card" ? "debito" : "credito",
    provider: "mercadopago_point",
    transactionCode: order.id || null,
    amount,
  };
}

export function plugpagApproval(
  result: Pick<PlugPagPaymentResult, "cardBrand" | "hostNsu" | "transactionCode">,
  method: PlugPagMethod,
  installments: number,
  amount: number,
): TerminalPaymentDetails {
  return {
    method: method === "debit" ? "debito" : "credito",
    provider: "pagbank_plugpag",
    cardBrand: result.cardBrand,
    nsu: result.hostNsu,
    transactionCode: result.transactionCode,
    installments: method === "credit" ? installments : 1,
    amount,
  };
}

/**
 * A PIX payment link the customer paid by card instead: the card payment the
 * sale records, or null when the check reports no card.
 */
export function pixCardApproval(answer: PixChargeStatus, amount: number): TerminalPaymentDetails | null {
  if (answer.status !== "approved" || (answer.method !== "credito" && answer.method !== "debito")) return null;
  const installments = answer.method === "credito" && Number.isInteger(answer.installments) && answer.installments! >= 1 ? answer.installments! : 1;
  const details: TerminalPaymentDetails = { method: answer.method, provider: "infinitepay", transactionCode: null, installments, amount };
  const paid = answer.paidAmount;
  if (typeof paid === "number" && Number.isFinite(paid) && paid > amount) details.grossValue = paid;
  return details;
}
