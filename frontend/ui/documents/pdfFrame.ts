// The frame of the A4 documents: the header with logo, store and reference,
// and the footer with the page label.
import { loadLogoDataUrl } from "./logo";
import { pageHeight, pageWidth, rgb, setPdfFont, type PdfDocument } from "./pdfDocument";
import { storeContactLine, storeNameOrDefault } from "./pdfFormat";

const SIDE = 15;

export interface PdfHeaderOptions {
  title: string;
  subtitle?: string;
  storeName?: string | null;
  storeAddress?: string | null;
  storeCnpj?: string | null;
  storePhone?: string | null;
  reference?: string | null;
  detailLines?: readonly (string | null | undefined)[];
}

/** Draws the header on the current page; answers where the page's content begins (mm). */
export async function drawPdfHeader(doc: PdfDocument, options: PdfHeaderOptions): Promise<number> {
  const logo = await loadLogoDataUrl();
  const W = pageWidth(doc);
  const storeName = storeNameOrDefault(options.storeName);

  doc.setFillColor(...rgb("blue"));
  doc.rect(0, 0, W, 4, "F");
  doc.setDrawColor(...rgb("line"));
  doc.setLineWidth(0.35);
  doc.line(SIDE, 33, W - SIDE, 33);

  doc.setFillColor(...rgb("blue"));
  doc.roundedRect(SIDE, 10, 17, 17, 3, 3, "F");
  doc.addImage(logo, "PNG", 16.5, 11.5, 14, 14);

  setPdfFont(doc, "bold", 9.5, "ink");
  doc.text(storeName, 36, 16);
  setPdfFont(doc, "normal", 7.4, "muted");
  doc.text("GESTÃO PDV", 36, 20.5);

  setPdfFont(doc, "bold", 17, "blueDark");
  doc.text(options.title, W - SIDE, 16, { align: "right" });
  setPdfFont(doc, "bold", 7.2, "blue");
  doc.text(options.subtitle ?? "DOCUMENTO COMERCIAL", W - SIDE, 21, { align: "right" });

  let left = 40;
  setPdfFont(doc, "bold", 10.5, "ink");
  doc.text(storeName, SIDE, left);
  setPdfFont(doc, "normal", 8.4, "muted");
  const address = (options.storeAddress ?? "").trim();
  if (address) {
    left += 4.4;
    const lines = doc.splitTextToSize(address, 96) as string[];
    doc.text(lines, SIDE, left);
    left += 4.1 * Math.max(0, lines.length - 1);
  }
  const contact = storeContactLine(options.storeCnpj, options.storePhone);
  if (contact) {
    left += 4.4;
    doc.text(contact, SIDE, left);
  }

  let right = 40;
  if (options.reference) {
    setPdfFont(doc, "bold", 8.4, "ink");
    doc.text(options.reference, W - SIDE, right, { align: "right" });
    right += 4.4;
  }
  setPdfFont(doc, "normal", 8.4, "muted");
  for (const line of options.detailLines ?? []) {
    if (!line) continue;
    doc.text(line, W - SIDE, right, { align: "right" });
    right += 4.4;
  }
  return Math.max(left, right, 46) + 7;
}

/** Draws the footer on the current page. */
export function drawPdfFooter(doc: PdfDocument, options: { pageLabel?: string | null } = {}): void {
  const W = pageWidth(doc);
  const H = pageHeight(doc);
  doc.setDrawColor(...rgb("line"));
  doc.setLineWidth(0.25);
  doc.line(SIDE, H - 14, W - SIDE, H - 14);
  setPdfFont(doc, "normal", 7.4, "muted");
  doc.text("Emitido pelo QTV Gestão PDV · Documento gerado digitalmente", SIDE, H - 8);
  if (options.pageLabel) doc.text(options.pageLabel, W - SIDE, H - 8, { align: "right" });
}
