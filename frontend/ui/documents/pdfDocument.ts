// A new A4 document (millimetres, portrait, the built-in Helvetica) whose
// every drawn text, tables included, goes through `pdfText`.
import { jsPDF } from "jspdf";
import { arrayBufferToBase64 } from "./base64";
import { hexToRgb, pdfPalette, type PdfColor } from "./pdfPalette";
import { pdfText } from "./pdfText";

export type PdfDocument = jsPDF;

const mapped = (text: unknown): string | string[] => (Array.isArray(text) ? text.map(pdfText) : pdfText(text));

export function newPdfDocument(): PdfDocument {
  const doc = new jsPDF({ unit: "mm", format: "a4", orientation: "portrait" });
  const text = doc.text.bind(doc);
  const split = doc.splitTextToSize.bind(doc);
  doc.text = ((value: string | string[], ...rest: unknown[]) =>
    (text as (...a: unknown[]) => jsPDF)(mapped(value), ...rest)) as typeof doc.text;
  doc.splitTextToSize = ((value: string | string[], ...rest: unknown[]) =>
    (split as (...a: unknown[]) => string[])(mapped(value), ...rest)) as typeof doc.splitTextToSize;
  doc.setFont("helvetica", "normal");
  return doc;
}

export const rgb = (color: PdfColor) => hexToRgb(pdfPalette[color]);

/** Font style, size (points) and colour in one call. */
export function setPdfFont(doc: PdfDocument, style: "normal" | "bold", size: number, color: PdfColor | "white"): void {
  doc.setFont("helvetica", style);
  doc.setFontSize(size);
  if (color === "white") doc.setTextColor(255, 255, 255);
  else doc.setTextColor(...rgb(color));
}

export function pageWidth(doc: PdfDocument): number {
  return doc.internal.pageSize.getWidth();
}

export function pageHeight(doc: PdfDocument): number {
  return doc.internal.pageSize.getHeight();
}

/** The finished document as base64 text. */
export function pdfBase64(doc: PdfDocument): string {
  return arrayBufferToBase64(doc.output("arraybuffer"));
}
