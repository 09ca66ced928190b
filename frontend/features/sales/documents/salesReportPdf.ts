// The sales report: a summary box and one table row per item, over as many
// pages as it takes, each with its page header and footer.
import autoTable, { type RowInput } from "jspdf-autotable";
import { loadLogoDataUrl } from "../../../ui/documents/logo";
import { drawPdfFooter } from "../../../ui/documents/pdfFrame";
import { storeNameOrDefault } from "../../../ui/documents/pdfFormat";
import { newPdfDocument, pageWidth, pdfBase64, rgb, setPdfFont, type PdfDocument } from "../../../ui/documents/pdfDocument";
import { formatPdfCurrency, storeContactLine } from "../../../ui/documents/pdfFormat";
import {
  docCustomerLabel,
  docDate,
  docPaymentsLabel,
  docProductLabel,
  docQuantityLabel,
  docSaleNumber,
  docSeller,
} from "../../../domain/labels";
import type { SalesDetailCsvOptions } from "./salesDetailCsv";

/** The detailed spreadsheet's sales and labels, and the store's identity for the header. */
export interface SalesReportPdfOptions extends SalesDetailCsvOptions {
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
}

export const noSalesRowText = "Nenhuma venda encontrada para os filtros selecionados.";

function drawReportHeader(doc: PdfDocument, logo: string, generatedAt: string, page: number, storeName: string): void {
  const W = pageWidth(doc);
  doc.addImage(logo, "PNG", 15, 11, 20, 20);
  setPdfFont(doc, "bold", 18, "wine");
  doc.text("RELATÓRIO DE VENDAS", W - 15, 20, { align: "right" });
  setPdfFont(doc, "normal", 8.5, "muted");
  doc.text(`Gerado em ${generatedAt}`, W - 15, 26, { align: "right" });
  doc.setFillColor(...rgb("brass"));
  doc.rect(0, 31, W, 2.2, "F");
  if (page > 1) {
    setPdfFont(doc, "normal", 8, "muted");
    doc.text(`${storeName} · Relatório detalhado`, 15, 39);
  }
}

export async function buildSalesReportPdf(options: SalesReportPdfOptions): Promise<string> {
  const { sales, productById, customerById } = options;
  const logo = await loadLogoDataUrl();
  const doc = newPdfDocument();
  const W = pageWidth(doc);
  const storeName = storeNameOrDefault(options.storeName);
  const generatedAt = new Date().toLocaleString("pt-BR");
  const revenue = sales.reduce((sum, sale) => sum + (Number(sale.total) || 0), 0);
  const items = sales.reduce((sum, sale) => sum + sale.items.reduce((s, item) => s + (Number(item.qty) || 0), 0), 0);

  drawReportHeader(doc, logo, generatedAt, 1, storeName);
  let y = 43;
  setPdfFont(doc, "bold", 12, "ink");
  doc.text(storeName, 15, y);
  setPdfFont(doc, "normal", 8.5, "muted");
  const address = (options.storeAddress ?? "").trim();
  if (address) {
    y += 4.5;
    doc.text(address, 15, y);
  }
  const contact = storeContactLine(options.storeCnpj, options.storePhone);
  if (contact) {
    y += 4.5;
    doc.text(contact, 15, y);
  }

  const box = y + 9;
  doc.setFillColor(...rgb("panel2"));
  doc.roundedRect(15, box, W - 30, 19, 2, 2, "F");
  setPdfFont(doc, "bold", 8.5, "muted");
  doc.text("PERÍODO", 20, box + 6);
  doc.text("VENDAS", 68, box + 6);
  doc.text("ITENS", 98, box + 6);
  doc.text("FATURAMENTO", W - 20, box + 6, { align: "right" });
  setPdfFont(doc, "bold", 11, "ink");
  doc.text(options.periodLabel, 20, box + 14);
  doc.text(String(sales.length), 68, box + 14);
  doc.text(String(items), 98, box + 14);
  setPdfFont(doc, "bold", 11, "sage");
  doc.text(formatPdfCurrency(revenue), W - 20, box + 14, { align: "right" });
  setPdfFont(doc, "normal", 8.5, "muted");
  doc.text(`Filtros: ${options.filtersLabel || "Nenhum"}`, 15, box + 26);

  const body: string[][] = [];
  for (const sale of sales) {
    for (const item of sale.items) {
      const product = item.productId ? productById.get(item.productId) : undefined;
      body.push([
        `${docDate(sale.date)}\n#${docSaleNumber(sale)}`,
        docCustomerLabel(sale, customerById),
        docSeller(sale) ?? "Sem operador",
        docProductLabel(product),
        docQuantityLabel(item, product),
        formatPdfCurrency(item.value),
        docPaymentsLabel(sale),
      ]);
    }
  }
  // The empty selection's one row, its text across the whole table.
  const rows: RowInput[] = body.length > 0 ? body : [[{ content: noSalesRowText, colSpan: 7 }]];

  autoTable(doc, {
    startY: box + 31,
    margin: { top: 43, left: 15, right: 15, bottom: 16 },
    rowPageBreak: "avoid",
    head: [["Data / venda", "Cliente", "Vendedor", "Produto", "Qtd.", "Valor", "Pagamento"]],
    body: rows,
    headStyles: { fillColor: rgb("wine"), textColor: [255, 255, 255], fontStyle: "bold", fontSize: 7.6, cellPadding: 2.3 },
    bodyStyles: { fontSize: 7.6, textColor: rgb("ink"), cellPadding: 2.3, overflow: "linebreak" },
    alternateRowStyles: { fillColor: rgb("panel2") },
    columnStyles: {
      0: { cellWidth: 20 },
      1: { cellWidth: 27 },
      2: { cellWidth: 23 },
      3: { cellWidth: 42 },
      4: { cellWidth: 21 },
      5: { cellWidth: 20, halign: "right" },
      6: { cellWidth: 25 },
    },
    didDrawPage: (data) => {
      if (data.pageNumber > 1) drawReportHeader(doc, logo, generatedAt, data.pageNumber, storeName);
      drawPdfFooter(doc, { pageLabel: `Página ${data.pageNumber}` });
    },
  });
  return pdfBase64(doc);
}

