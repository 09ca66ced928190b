// The A4 receipt of one sale.
import autoTable from "jspdf-autotable";
import type { Combo, Customer, Product } from "../../../domain/records";
import { drawPdfFooter, drawPdfHeader } from "../../../ui/documents/pdfFrame";
import { newPdfDocument, pageHeight, pageWidth, pdfBase64, rgb, setPdfFont } from "../../../ui/documents/pdfDocument";
import { formatPdfCurrency } from "../../../ui/documents/pdfFormat";
import { docDateTime, docPaymentLabels, docProductLabel, docSaleNumber, docSeller, type DocSale } from "../../../domain/labels";
import { formatQuantity } from "../../../domain/money";

export interface SaleReceiptOptions {
  sale: DocSale;
  productById: ReadonlyMap<string, Product>;
  customer?: Pick<Customer, "name" | "phone"> | null;
  combos?: readonly Pick<Combo, "id" | "name">[];
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
}

type TableDoc = { lastAutoTable?: { finalY: number } };
const finalY = (doc: unknown) => (doc as TableDoc).lastAutoTable?.finalY ?? 0;

export async function buildSaleReceiptPdf(options: SaleReceiptOptions): Promise<string> {
  const { sale, productById } = options;
  const combos = options.combos ?? [];
  const doc = newPdfDocument();
  const W = pageWidth(doc);
  const H = pageHeight(doc);
  const number = docSaleNumber(sale);
  const seller = docSeller(sale);
  let y = await drawPdfHeader(doc, {
    title: "COMPROVANTE",
    subtitle: "VENDA CONCLUÍDA",
    storeName: options.storeName,
    storeAddress: options.storeAddress,
    storeCnpj: options.storeCnpj,
    storePhone: options.storePhone,
    reference: `VENDA #${number}`,
    detailLines: [docDateTime(sale.date), seller ? `Operador: ${seller}` : null],
  });

  const name = options.customer?.name?.trim();
  if (name) {
    const phone = options.customer?.phone?.trim();
    doc.setFillColor(...rgb("blueSoft"));
    doc.roundedRect(15, y, W - 30, phone ? 17 : 13, 2.5, 2.5, "F");
    setPdfFont(doc, "bold", 7.5, "blue");
    doc.text("CLIENTE", 20, y + 5);
    setPdfFont(doc, "bold", 10.5, "ink");
    doc.text(name, 20, y + 10);
    if (phone) {
      setPdfFont(doc, "normal", 8.2, "muted");
      doc.text(phone, 20, y + 14);
    }
    y += phone ? 24 : 20;
  }

  const body = sale.items.map((item) => {
    const product = item.productId ? productById.get(item.productId) : undefined;
    let label = docProductLabel(product);
    if (item.comboId) {
      const combo = combos.find((c) => c.id === item.comboId);
      if (combo) label += ` - combo ${combo.name}`;
    }
    const qty = Number(item.qty) || 0;
    const value = Number(item.value) || 0;
    if (item.presentationName) {
      const packs = item.presentationQty ?? qty / (item.unitsPerPresentation || 1);
      return [label, `${formatQuantity(packs)} x ${item.unitsPerPresentation || 1} un`, formatPdfCurrency(value / (packs || 1)), formatPdfCurrency(value)];
    }
    return [label, `${formatQuantity(qty)} ${product?.unit || "un"}`, formatPdfCurrency(qty > 0 ? value / qty : 0), formatPdfCurrency(value)];
  });
  autoTable(doc, {
    startY: y,
    margin: { left: 15, right: 15, bottom: 24 },
    head: [["PRODUTO", "QTD.", "VALOR UNIT.", "SUBTOTAL"]],
    body,
    theme: "grid",
    headStyles: { fillColor: rgb("blueDark"), textColor: [255, 255, 255], fontStyle: "bold", fontSize: 8.2, cellPadding: 3.1 },
    bodyStyles: { fontSize: 9, textColor: rgb("ink"), cellPadding: 3.1 },
    styles: { lineColor: rgb("line"), lineWidth: 0.1 },
    alternateRowStyles: { fillColor: rgb("blueSoft") },
    columnStyles: { 1: { halign: "center" }, 2: { halign: "right" }, 3: { halign: "right", fontStyle: "bold" } },
  });
  y = finalY(doc) + 7;

  const payments = sale.payments ?? [];
  if (payments.length > 0) {
    autoTable(doc, {
      startY: y,
      margin: { left: 15, right: 15, bottom: 24 },
      tableWidth: 86,
      head: [["PAGAMENTO", "VALOR"]],
      body: payments.map((p) => [docPaymentLabels[p.method] ?? "Outro", formatPdfCurrency(p.value)]),
      theme: "grid",
      headStyles: { fillColor: rgb("ink"), textColor: [255, 255, 255], fontStyle: "bold", fontSize: 8 },
      bodyStyles: { fontSize: 8.6, textColor: rgb("ink"), cellPadding: 2.8 },
      styles: { lineColor: rgb("line"), lineWidth: 0.1 },
      alternateRowStyles: { fillColor: rgb("blueSoft") },
      columnStyles: { 1: { halign: "right", fontStyle: "bold" } },
    });
    y = finalY(doc) + 8;
  }

  if (y + 15 > H - 24) {
    doc.addPage();
    y = 20;
  }
  const boxLeft = W - 15 - 67;
  doc.setFillColor(...rgb("blue"));
  doc.roundedRect(boxLeft, y, 67, 15, 2.5, 2.5, "F");
  setPdfFont(doc, "bold", 7.8, "white");
  doc.text("TOTAL PAGO", boxLeft + 5, y + 5.7);
  setPdfFont(doc, "bold", 13.5, "white");
  doc.text(formatPdfCurrency(sale.total), W - 15 - 5, y + 11.5, { align: "right" });

  doc.setPage(doc.getNumberOfPages());
  setPdfFont(doc, "normal", 8, "muted");
  doc.text("Obrigado pela preferência. Guarde este comprovante.", 15, H - 20);
  drawPdfFooter(doc, { pageLabel: `Venda #${number}` });
  return pdfBase64(doc);
}
