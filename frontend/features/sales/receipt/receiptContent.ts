// What a sale's receipt says, on screen and on paper: the store's heading,
// the sale's number and date, one entry per line with its sub-line, the
// total, the payments and the footer.
import { paymentMethodById } from "../../../domain/constants";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import type { Combo, Customer, Movement, Product } from "../../../domain/records";
import { docSaleNumber } from "../../../domain/labels";
import { productLabel } from "../../../domain/stockTexts";

export interface ReceiptSale {
  id: string;
  date: string;
  items: Movement[];
  total: number;
  payments: { method: string; value: number }[];
}

export interface ReceiptPrinter {
  paperWidth?: string | null;
  autoPrint?: boolean | null;
  printerName?: string | null;
  footerMessage?: string | null;
}

export interface ReceiptSource {
  sale: ReceiptSale;
  productById: ReadonlyMap<string, Pick<Product, "brand" | "name" | "unit">>;
  customerById: ReadonlyMap<string, Pick<Customer, "name">>;
  combos?: readonly Pick<Combo, "id" | "name">[];
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
  printerSettings: ReceiptPrinter;
}

export interface ReceiptLine {
  key: string;
  name: string;
  value: number;
  /** "2 × Fardo 12 (12 un) × R$ 45,00 · combo Kit churrasco" */
  printDetail: string;
  /** "2 × Fardo 12 (12 un) · R$ 90,00 · combo Kit churrasco" */
  screenDetail: string;
}

export interface ReceiptContent {
  title: string;
  address: string;
  contact: string;
  number: string;
  date: string;
  time: string;
  customer: string | null;
  operator: string | null;
  paper: "58" | "80";
  lines: ReceiptLine[];
  total: number;
  payments: { label: string; value: number }[];
  footer: string;
  printerName: string;
}

export const defaultFooter = "Obrigado pela preferência!";

const trimmed = (text: string | null | undefined) => (text ?? "").trim();
const two = (n: number) => String(n).padStart(2, "0");

/** A quantity as the receipt writes it: "3", "0,05", "1,5". */
export function receiptQuantity(qty: number): string {
  return formatQuantity(qty);
}

/** 80 mm unless the settings say "58". */
export function receiptPaper(settings: ReceiptPrinter): "58" | "80" {
  return settings.paperWidth === "58" ? "58" : "80";
}

function receiptLine(item: Movement, source: ReceiptSource): ReceiptLine {
  const product = item.productId ? source.productById.get(item.productId) : undefined;
  const pack = item.presentationName ?? null;
  const base = product ? productLabel(product) : "Produto removido";
  const name = product && pack ? `${base} · ${pack}` : base;
  const qty = Number(item.qty ?? 0);
  const combo = item.comboId ? source.combos?.find((c) => c.id === item.comboId) : undefined;
  const comboPart = combo ? ` · combo ${combo.name}` : "";
  if (pack) {
    const perPack = item.unitsPerPresentation || 1;
    const packs = item.presentationQty ?? qty / perPack;
    const price = item.value / (item.presentationQty || 1);
    const quantity = `${receiptQuantity(packs)} × ${pack} (${receiptQuantity(perPack)} un)`;
    return {
      key: item.id,
      name,
      value: item.value,
      printDetail: `${quantity} × ${formatCurrency(price)}${comboPart}`,
      screenDetail: `${quantity} · ${formatCurrency(item.value)}${comboPart}`,
    };
  }
  const price = qty > 0 ? item.value / qty : 0;
  const quantity = `${receiptQuantity(qty)} ${product?.unit || "un"} × ${formatCurrency(price)}`;
  return { key: item.id, name, value: item.value, printDetail: `${quantity}${comboPart}`, screenDetail: `${quantity}${comboPart}` };
}

/** The printed block's head: the store title (or "Quintavo"), its address, and "CNPJ <cnpj> · <phone>". */
export function receiptStoreLines(store: Pick<ReceiptSource, "storeName" | "storeAddress" | "storeCnpj" | "storePhone">): { title: string; address: string; contact: string } {
  return {
    title: trimmed(store.storeName) || "Quintavo",
    address: trimmed(store.storeAddress),
    contact: [trimmed(store.storeCnpj) ? `CNPJ ${trimmed(store.storeCnpj)}` : "", trimmed(store.storePhone)].filter(Boolean).join(" · "),
  };
}

export function receiptContent(source: ReceiptSource): ReceiptContent {
  const { sale, printerSettings } = source;
  const when = new Date(sale.date);
  const first = sale.items[0];
  const customerId = first?.customerId;
  return {
    ...receiptStoreLines(source),
    number: docSaleNumber(sale),
    date: `${two(when.getDate())}/${two(when.getMonth() + 1)}/${when.getFullYear()}`,
    time: `${two(when.getHours())}:${two(when.getMinutes())}`,
    customer: (customerId && source.customerById.get(customerId)?.name) || null,
    operator: first?.operatorName || null,
    paper: receiptPaper(printerSettings),
    lines: sale.items.map((item) => receiptLine(item, source)),
    total: sale.total,
    payments: sale.payments.map((p) => ({ label: paymentMethodById(p.method)?.label ?? "Outro", value: p.value })),
    footer: trimmed(printerSettings.footerMessage) || defaultFooter,
    printerName: trimmed(printerSettings.printerName),
  };
}
