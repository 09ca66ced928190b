// The texts of a quote printed in the receipt layout.
import { formatDateTime } from "../../../domain/dates";
import type { Customer, Product, Quote } from "../../../domain/records";
import { docDate } from "../../../domain/labels";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { receiptStoreLines } from "../receipt/receiptContent";
import { quoteClientName, quoteClientPhone, quoteTotal } from "./quoteFigures";
import { formatQuantity } from "../../../domain/money";

export interface QuotePrintSource {
  quote: Quote;
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Customer>;
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
}

export interface QuotePrintLine {
  key: string;
  name: string;
  value: number;
  detail: string;
  price: number;
}

export interface QuotePrintContent {
  title: string;
  address: string;
  contact: string;
  date: string;
  time: string;
  screenDate: string;
  client: string;
  phone: string;
  lines: QuotePrintLine[];
  total: number;
  notes: string;
  validUntil: string;
}

export function quotePrintContent({ quote, productById, customerById, ...store }: QuotePrintSource): QuotePrintContent {
  const d = new Date(quote.date);
  return {
    ...receiptStoreLines(store),
    date: docDate(quote.date),
    time: Number.isNaN(d.getTime()) ? "" : d.toLocaleTimeString("pt-BR", { hour: "2-digit", minute: "2-digit" }),
    screenDate: formatDateTime(quote.date),
    client: quoteClientName(quote, customerById),
    phone: quoteClientPhone(quote, customerById),
    lines: quote.items.map((item, i) => {
      const product = productById.get(item.productId);
      return { key: `${item.productId}-${i}`, name: productLabel(product), value: item.price * item.qty, price: item.price, detail: `${formatQuantity(item.qty)} ${product?.unit || "un"}` };
    }),
    total: quoteTotal(quote),
    notes: quote.notes ?? "",
    validUntil: quote.expiryDate ? docDate(quote.expiryDate) : "",
  };
}
