// A quote's PDF saved, and for WhatsApp the chat opened beside it; its e-mail.
import type { Customer, Product, Quote } from "../../../domain/records";
import { storeNameOrDefault } from "../../../ui/documents/pdfFormat";
import { savePdfFile } from "../../../host/files";
import type { Notify, StoreIdentity } from "../history/historyExports";
import { openMailto, openWhatsApp } from "../../../host/sharing";
import { quoteNumber } from "./quoteFigures";
import { quoteEmailSubject, quoteEmailText } from "./quoteEmailText";

export interface QuoteShareInput extends StoreIdentity {
  quote: Quote;
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Customer>;
}

const customerOf = ({ quote, customerById }: QuoteShareInput) => (quote.customerId ? (customerById.get(quote.customerId) ?? null) : null);

/** A cancelled save dialog ends quietly, WhatsApp unopened. */
export async function saveQuotePdf(kind: "pdf" | "whatsapp", input: QuoteShareInput, notify: Notify): Promise<void> {
  try {
    const number = quoteNumber(input.quote);
    const customer = customerOf(input);
    // The PDF library is loaded on the first PDF, not with the page.
    const { buildQuotePdf } = await import("./quotePdf");
    const pdf = await buildQuotePdf({
      quote: input.quote, productById: input.productById, customer, number,
      storeName: storeNameOrDefault(input.storeName), storeAddress: input.storeAddress, storeCnpj: input.storeCnpj, storePhone: input.storePhone,
    });
    if (!(await savePdfFile(`Orcamento_${number}.pdf`, pdf))) return;
    if (kind === "whatsapp") {
      await openWhatsApp(`Segue o orçamento #${number} em anexo 📎`, customer?.phone || input.quote.prospectPhone);
      notify("PDF salvo — anexe o arquivo na conversa do WhatsApp que abriu", "info");
    } else {
      notify("Orçamento em PDF gerado e salvo", "success");
    }
  } catch (e) {
    console.error("orçamento em PDF:", e);
    notify("Não foi possível gerar o PDF do orçamento", "error");
  }
}

export function emailQuote(input: QuoteShareInput): Promise<void> {
  const number = quoteNumber(input.quote);
  return openMailto(quoteEmailSubject(number), quoteEmailText(input.quote, input.productById, customerOf(input), number));
}
