// Card receivables: which payments are listed, their figures and labels.
import type { SalePayment } from "../../domain/records";

export const receivableMethods: readonly string[] = ["credito", "debito", "cartao"];

export function terminalProviderLabel(provider: string | null | undefined): string {
  if (provider === "mercadopago_point" || provider === "point") return "Mercado Pago Point";
  if (provider === "pagbank_plugpag" || provider === "plugpag") return "PagBank";
  return provider ? provider : "Lançamento manual";
}

export function toDateInput(value: string | null | undefined): string {
  return value ? String(value).slice(0, 10) : "";
}

/** The last six characters of the sale id, upper-cased. */
export function saleCode(saleId: string): string {
  return String(saleId ?? "").slice(-6).toUpperCase();
}

export const grossOf = (p: SalePayment) => Number(p.grossValue ?? p.value) || 0;
export const netOf = (p: SalePayment) => Number(p.netValue ?? p.value) || 0;
export const isSettled = (p: SalePayment) => (p.reconciliationStatus ?? "pending") === "settled";

export function cardPayments(payments: readonly SalePayment[]): SalePayment[] {
  return payments.filter((p) => receivableMethods.includes(p.method));
}

export interface ReceivableFigures {
  gross: number;
  net: number;
  pending: number;
  pendingCount: number;
}

/** Over every card payment, whatever the filter. */
export function receivableFigures(cards: readonly SalePayment[]): ReceivableFigures {
  let gross = 0;
  let net = 0;
  let pending = 0;
  let pendingCount = 0;
  for (const p of cards) {
    gross += grossOf(p);
    net += netOf(p);
    if (!isSettled(p)) {
      pending += netOf(p);
      pendingCount += 1;
    }
  }
  return { gross, net, pending, pendingCount };
}

export type ReceivableFilter = "pending" | "settled" | "all";

export function filterReceivables(cards: readonly SalePayment[], filter: ReceivableFilter, search: string): SalePayment[] {
  const term = search.trim().toLowerCase();
  return cards.filter((p) => {
    if (filter === "pending" && isSettled(p)) return false;
    if (filter === "settled" && !isSettled(p)) return false;
    if (!term) return true;
    return [p.saleId, p.provider, p.nsu, p.transactionCode, p.cardBrand].some((t) => (t ?? "").toLowerCase().includes(term));
  });
}
