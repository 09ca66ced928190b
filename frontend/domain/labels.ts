// The texts the sales documents share: product, customer, payments, quantity
// and sale number.
import { productLabel } from "./stockTexts";
import { paymentMethods } from "./constants";
import type { Customer, Movement, Product } from "./records";
import { formatQuantity } from "./money";

export interface DocSale {
  id?: string | null;
  date: string;
  total: number;
  items: Movement[];
  payments?: { method: string; value: number }[];
}

/** Payment method id → its label. */
export const docPaymentLabels: Readonly<Record<string, string>> = Object.fromEntries(paymentMethods.map((m) => [m.id, m.label]));

type ProductLike = Pick<Product, "brand" | "name"> & Partial<Pick<Product, "unit">>;

export function docProductLabel(product: ProductLike | null | undefined): string {
  if (!product) return "Produto removido";
  return productLabel(product);
}

export function docCustomerLabel(
  sale: DocSale,
  customerById: ReadonlyMap<string, Pick<Customer, "name">> | null | undefined,
): string {
  const id = sale.items[0]?.customerId;
  if (!id) return "Consumidor final";
  return customerById?.get(id)?.name || "Cliente removido";
}

export function docPaymentsLabel(sale: DocSale): string {
  const payments = sale.payments ?? [];
  if (payments.length === 0) return "Não informado";
  return payments.map((p) => docPaymentLabels[p.method] ?? "Outro").join(" + ");
}

export function docQuantityLabel(item: Movement, product: ProductLike | null | undefined): string {
  if (item.presentationName) return `${formatQuantity(item.presentationQty ?? item.qty)} ${item.presentationName}`;
  return `${formatQuantity(item.qty)} ${product?.unit || "un"}`;
}

/** The last 6 characters of the sale id in capitals; "------" without an id. */
export function docSaleNumber(sale: Pick<DocSale, "id">): string {
  return sale.id ? sale.id.slice(-6).toUpperCase() : "------";
}

/** The first line's operator, or null. */
export function docSeller(sale: DocSale): string | null {
  return sale.items[0]?.operatorName || null;
}

/** The date and time in pt-BR form ("16/12/2026, 14:05:09"). */
export function docDateTime(instant: string): string {
  const d = new Date(instant);
  return Number.isNaN(d.getTime()) ? "" : d.toLocaleString("pt-BR");
}

export function docDate(instant: string): string {
  const d = new Date(instant);
  return Number.isNaN(d.getTime()) ? "" : d.toLocaleDateString("pt-BR");
}
