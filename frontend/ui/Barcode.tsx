import JsBarcode from "jsbarcode";
import { useEffect, useRef } from "react";

/** How every barcode of the page is drawn. */
export const barcodeOptions = { format: "CODE128", displayValue: true, fontSize: 11, height: 32, margin: 2 } as const;

/** `value` as a CODE128 barcode with its text under it; nothing for an empty value. */
export function Barcode({ value }: { value: string | null | undefined }) {
  const svg = useRef<SVGSVGElement>(null);
  useEffect(() => {
    const el = svg.current;
    if (!el) return;
    if (!value) {
      el.replaceChildren();
      return;
    }
    try {
      JsBarcode(el, value, barcodeOptions);
    } catch {
      // A value CODE128 cannot encode leaves the drawing as it was.
    }
  }, [value]);
  // An empty svg still takes the default 300 × 150 box: hide it.
  return <svg ref={svg} style={value ? undefined : { display: "none" }} />;
}
