// The A4 commercial proposal of a quote.
import autoTable from "jspdf-autotable";
import type { Customer, Product, Quote } from "../../../domain/records";
import { drawPdfFooter, drawPdfHeader } from "../../../ui/documents/pdfFrame";
import { newPdfDocument, pageHeight, pageWidth, pdfBase64, rgb, setPdfFont } from "../../../ui/documents/pdfDocument";
import { formatPdfCurrency } from "../../../ui/documents/pdfFormat";
import { docDate } from "../../../domain/labels";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { quoteTotal } from "./quoteFigures";
import { formatQuantity } from "../../../domain/money";

export interface QuotePdfOptions {
  quote: Quote;
  productById: ReadonlyMap<string, Product>;
  customer?: Pick<Customer, "name" | "phone"> | null;
  number: string;
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
}

type TableDoc = { lastAutoTable?: { finalY: number } };

export async function buildQuotePdf(options: QuotePdfOptions): Promise<string> {
  const { quote, productById, customer, number } = options;
  const doc = newPdfDocument();
  const m = 15;
  const W = pageWidth(doc);
  const H = pageHeight(doc);
  let y = await drawPdfHeader(doc, {
    title: "ORÇAMENTO",
    subtitle: "PROPOSTA COMERCIAL",
    storeName: options.storeName,
    storeAddress: options.storeAddress,
    storeCnpj: options.storeCnpj,
    storePhone: options.storePhone,
    reference: `ORÇAMENTO #${number}`,
    detailLines: [`Emissão: ${docDate(quote.date)}`, `Válido até: ${quote.expiryDate ? docDate(quote.expiryDate) : "Sem prazo definido"}`],
  });

  const name = customer?.name || quote.prospectName || "Cliente não informado";
  const phone = customer?.phone || quote.prospectPhone || "";
  doc.setFillColor(...rgb("blueSoft"));
  doc.roundedRect(m, y, W - 2 * m, phone ? 17 : 13, 2.5, 2.5, "F");
  setPdfFont(doc, "bold", 7.5, "blue");
  doc.text("CLIENTE", m + 5, y + 5);
  setPdfFont(doc, "bold", 10.5, "ink");
  doc.text(name, m + 5, y + 10);
  if (phone) {
    setPdfFont(doc, "normal", 8.2, "muted");
    doc.text(phone, m + 5, y + 14);
  }
  y += phone ? 24 : 20;

  autoTable(doc, {
    startY: y,
    margin: { left: m, right: m, bottom: 24 },
    head: [["PRODUTO", "QTD.", "VALOR UNIT.", "SUBTOTAL"]],
    body: quote.items.map((item) => {
      const product = productById.get(item.productId);
      return [productLabel(product), `${formatQuantity(item.qty)} ${product?.unit || "un"}`, formatPdfCurrency(item.price), formatPdfCurrency(item.price * item.qty)];
    }),
    theme: "grid",
    headStyles: { fillColor: rgb("blueDark"), textColor: [255, 255, 255], fontStyle: "bold", fontSize: 8.2, cellPadding: 3.1 },
    bodyStyles: { fontSize: 9, textColor: rgb("ink"), cellPadding: 3.1 },
    styles: { lineColor: rgb("line"), lineWidth: 0.1 },
    alternateRowStyles: { fillColor: rgb("blueSoft") },
    columnStyles: { 1: { halign: "center" }, 2: { halign: "right" }, 3: { halign: "right", fontStyle: "bold" } },
  });
  const boxTop = ((doc as unknown as TableDoc).lastAutoTable?.finalY ?? y) + 9;
  const boxLeft = W - m - 67;
  doc.setFillColor(...rgb("blue"));
  doc.roundedRect(boxLeft, boxTop, 67, 15, 2.5, 2.5, "F");
  setPdfFont(doc, "bold", 7.8, "white");
  doc.text("TOTAL DO ORÇAMENTO", boxLeft + 5, boxTop + 5.7);
  setPdfFont(doc, "bold", 13.5, "white");
  doc.text(formatPdfCurrency(quoteTotal(quote)), W - m - 5, boxTop + 11.5, { align: "right" });

  const notes = (quote.notes ?? "").trim();
  if (notes) {
    setPdfFont(doc, "bold", 8, "ink");
    doc.text("OBSERVAÇÕES", m, boxTop + 24);
    setPdfFont(doc, "normal", 8.5, "muted");
    doc.text(doc.splitTextToSize(notes, W - 2 * m) as string[], m, boxTop + 29);
  }

  setPdfFont(doc, "normal", 8, "muted");
  doc.text("Preços e disponibilidade sujeitos à confirmação no momento do pedido.", m, H - 20);
  drawPdfFooter(doc, { pageLabel: "Orçamento comercial" });
  return pdfBase64(doc);
}
