// The body of the e-mail that carries a quote.
import { formatDateTime } from "../../../domain/dates";
import { formatCurrency } from "../../../domain/money";
import type { Customer, Product, Quote } from "../../../domain/records";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { quoteTotal } from "./quoteFigures";

export const quoteEmailSubject = (number: string) => `Orçamento #${number} - Quintavo`;

export function quoteEmailText(quote: Quote, productById: ReadonlyMap<string, Product>, customer: Pick<Customer, "name"> | null | undefined, number: string): string {
  const lines = [quoteEmailSubject(number), ""];
  if (customer) lines.push(`Cliente: ${customer.name}`);
  else if (quote.prospectName) lines.push(`Cliente: ${quote.prospectName}`);
  lines.push(`Data: ${formatDateTime(quote.date)}`, "");
  for (const item of quote.items) {
    lines.push(`${item.qty}x ${productLabel(productById.get(item.productId))} - ${formatCurrency(item.price * item.qty)}`);
  }
  lines.push("", `Total: ${formatCurrency(quoteTotal(quote))}`);
  if (quote.notes) lines.push("", `Obs: ${quote.notes}`);
  return lines.join("\n");
}
