// Quotes: number, total, expiry text, the screen's figures and its list filter.
import { colors } from "../../../ui/colors";
import { localDayOf } from "../../../domain/dates";
import type { Customer, Product, Quote } from "../../../domain/records";
import { DAY_MS } from "../../../domain/derived/saleLines";
import { docSaleNumber } from "../../../domain/labels";
import { productLabel } from "../../../domain/derived/productSalesStats";

/** The last 6 characters of the quote's id in capitals: it never changes with the list. */
export const quoteNumber = (quote: Pick<Quote, "id">) => docSaleNumber(quote);

/** Σ stored price × quantity. */
export function quoteTotal(quote: Pick<Quote, "items">): number {
  return quote.items.reduce((sum, item) => sum + (Number(item.price) || 0) * (Number(item.qty) || 0), 0);
}

export const quoteStatuses: Readonly<Record<string, { label: string; color: string }>> = {
  aberto: { label: "Aberto", color: colors.brass },
  convertido: { label: "Convertido em venda", color: colors.sage },
  cancelado: { label: "Cancelado", color: colors.mutedSoft },
};

export const followUps: Readonly<Record<string, { label: string; color: string }>> = {
  respondeu: { label: "Cliente respondeu", color: colors.sage },
  sem_resposta: { label: "Sem resposta", color: colors.red },
};
export const noFollowUp = { label: "Marcar contato com cliente", color: colors.muted };

export type QuotePeriod = "hoje" | "7d" | "30d" | "tudo";
export const quotePeriods: readonly { id: QuotePeriod; label: string }[] = [
  { id: "hoje", label: "Hoje" },
  { id: "7d", label: "7 dias" },
  { id: "30d", label: "30 dias" },
  { id: "tudo", label: "Tudo" },
];
export const statusFilters = [
  { id: "all", label: "Todos" },
  { id: "aberto", label: "Aberto" },
  { id: "convertido", label: "Convertido" },
  { id: "cancelado", label: "Cancelado" },
] as const;

/** "vencido" once the expiry has passed, "vence hoje" later on today's date, else "vence em <n>d" rounded up. */
export function expiryText(expiryDate: string, now: number): { text: string; urgent: boolean } | null {
  const expiry = new Date(expiryDate).getTime();
  if (Number.isNaN(expiry)) return null;
  if (expiry < now) return { text: "vencido", urgent: true };
  if (localDayOf(new Date(expiry)) === localDayOf(new Date(now))) return { text: "vence hoje", urgent: true };
  const days = Math.ceil((expiry - now) / DAY_MS);
  return { text: `vence em ${days}d`, urgent: days <= 2 };
}

/** The form's validity when editing: the days left rounded up, at least 1. */
export function validityDaysLeft(expiryDate: string | null, now: number): number {
  if (!expiryDate) return 7;
  const days = Math.ceil((new Date(expiryDate).getTime() - now) / DAY_MS);
  return Number.isFinite(days) && days > 0 ? days : 1;
}

export interface QuoteFigures {
  converted: number;
  decided: number;
  rate: number;
  openCount: number;
  openValue: number;
  averageConverted: number;
  oldestOpen: { quote: Quote; age: number } | null;
  leads: number;
  leadsBecameCustomers: number;
}

const periodDays: Record<string, number> = { hoje: 1, "7d": 7, "30d": 30 };

/** The rate and ticket count the period's quotes; the open value counts every open quote. */
export function quoteFigures(quotes: readonly Quote[], period: string, customers: readonly Pick<Customer, "phone">[], now: number): QuoteFigures {
  const days = periodDays[period];
  const start = days ? now - days * DAY_MS : 0;
  const inPeriod = quotes.filter((q) => new Date(q.date).getTime() >= start);
  const converted = inPeriod.filter((q) => q.status === "convertido");
  const cancelled = inPeriod.filter((q) => q.status === "cancelado");
  const decided = converted.length + cancelled.length;
  const open = quotes.filter((q) => q.status === "aberto");
  let oldest: Quote | null = null;
  for (const q of open) if (!oldest || new Date(q.date).getTime() < new Date(oldest.date).getTime()) oldest = q;
  const convertedValue = converted.reduce((s, q) => s + quoteTotal(q), 0);
  const leads = new Set(quotes.filter((q) => !q.customerId && q.prospectPhone).map((q) => q.prospectPhone as string));
  const phones = new Set(customers.map((c) => c.phone).filter(Boolean));
  return {
    converted: converted.length,
    decided,
    rate: decided ? (converted.length / decided) * 100 : 0,
    openCount: open.length,
    openValue: open.reduce((s, q) => s + quoteTotal(q), 0),
    averageConverted: converted.length ? convertedValue / converted.length : 0,
    oldestOpen: oldest ? { quote: oldest, age: Math.floor((now - new Date(oldest.date).getTime()) / DAY_MS) } : null,
    leads: leads.size,
    leadsBecameCustomers: [...leads].filter((phone) => phones.has(phone)).length,
  };
}

/** The customer's name, else the prospect's. */
export function quoteClientName(quote: Quote, customerById: ReadonlyMap<string, Pick<Customer, "name">>): string {
  const customer = quote.customerId ? customerById.get(quote.customerId) : undefined;
  return customer?.name || quote.prospectName || "";
}

export function quoteClientPhone(quote: Quote, customerById: ReadonlyMap<string, Pick<Customer, "phone">>): string {
  const customer = quote.customerId ? customerById.get(quote.customerId) : undefined;
  return customer?.phone || quote.prospectPhone || "";
}

/** Every quote (whatever its date) of the status, matching the search in its client or its products. */
export function filterQuotes(
  quotes: readonly Quote[],
  status: string,
  search: string,
  customerById: ReadonlyMap<string, Pick<Customer, "name">>,
  productById: ReadonlyMap<string, Product>,
): Quote[] {
  const query = search.trim().toLowerCase();
  return quotes.filter((q) => {
    if (status !== "all" && q.status !== status) return false;
    if (!query) return true;
    if (quoteClientName(q, customerById).toLowerCase().includes(query)) return true;
    return q.items.some((item) => {
      const product = productById.get(item.productId);
      return product ? productLabel(product).toLowerCase().includes(query) : false;
    });
  });
}
