// Barcodes as images, each code drawn once however many labels repeat it.
import JsBarcode from "jsbarcode";
import { barcodeOptions } from "../../ui/Barcode";

const drawn = new Map<string, string | null>();

/** The code as an SVG data URL, or null when CODE128 cannot encode it. */
export function barcodeImage(value: string): string | null {
  if (drawn.has(value)) return drawn.get(value)!;
  let url: string | null = null;
  try {
    const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    JsBarcode(svg, value, barcodeOptions);
    url = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
  } catch {
    url = null;
  }
  drawn.set(value, url);
  return url;
}

/** How many codes were drawn so far (the sheet's test counts them). */
export const drawnBarcodeCount = () => drawn.size;
