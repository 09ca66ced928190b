// The printed block of the receipt layout: a child of the page's body, the only
// thing the page prints, with an @page of its paper's width and its own length.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import "./receiptPrint.css";

export function ReceiptPrintBlock({ paper, children }: { paper: "58" | "80"; children: ReactNode }) {
  const block = useRef<HTMLDivElement>(null);
  const [lengthMm, setLengthMm] = useState(0);
  useLayoutEffect(() => {
    const element = block.current;
    if (!element) return;
    const measure = () => {
      const px = element.getBoundingClientRect().height;
      setLengthMm(px > 0 ? Math.ceil((px * 25.4) / 96) + 1 : 0);
    };
    // The observer reports once the block is laid out: measured here, it would lay out the page inside the sale's task.
    if (typeof ResizeObserver === "undefined") {
      measure();
      return;
    }
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const page = lengthMm > 0 ? `${paper}mm ${lengthMm}mm` : `${paper}mm`;
  return createPortal(
    <div ref={block} className={`receipt-print receipt-print--${paper}`} data-testid="receipt-print" aria-hidden="true">
      <style>{`@page { size: ${page}; margin: 0; }`}</style>
      {children}
    </div>,
    document.body,
  );
}
