// The point of sale's keys, heard on the whole window before any field: what a
// press does is decided by its target and that field's text at the press.
import { useEffect, useRef } from "react";
import { saleKeyAction, type SaleField, type SaleKeyAction } from "./saleKeys";

export interface SaleKeyHandlers {
  overlayOpen: boolean;
  canConfirm: boolean;
  remaining: number;
  focusBarcode(): void;
  focusValue(): void;
  confirm(): void;
  scanBarcode(): void;
  addPayment(): void;
  typeInBarcode(key: string): void;
}

const saleFields: ReadonlySet<string> = new Set(["barcode", "picker", "value", "quantity", "discount", "addition", "points", "fiadoDate", "customer"]);

/** Where a key was pressed: a field of the screen (marked `data-sale-field`), another editable element, or none. */
export function saleFieldOf(target: EventTarget | null): { field: SaleField; fieldText: string } {
  if (!(target instanceof HTMLElement)) return { field: "none", fieldText: "" };
  const editable =
    target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement || target.isContentEditable;
  if (!editable) return { field: "none", fieldText: "" };
  const text = "value" in target ? String((target as HTMLInputElement).value ?? "") : (target.textContent ?? "");
  const marked = target.closest<HTMLElement>("[data-sale-field]")?.dataset.saleField ?? "";
  return { field: saleFields.has(marked) ? (marked as SaleField) : "otherEditable", fieldText: text };
}

/** Keys the screen takes for itself: nothing else hears them. */
const taken: ReadonlySet<SaleKeyAction> = new Set(["focusBarcode", "focusValue", "confirm", "addPayment", "redirectToBarcode"]);

export function useSaleKeys(handlers: SaleKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const h = latest.current;
      const action = saleKeyAction(
        { key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey, meta: event.metaKey },
        saleFieldOf(event.target),
        { overlayOpen: h.overlayOpen, canConfirm: h.canConfirm, remaining: h.remaining },
      );
      if (taken.has(action)) {
        event.preventDefault();
        event.stopPropagation();
      }
      switch (action) {
        case "focusBarcode":
          return h.focusBarcode();
        case "focusValue":
          return h.focusValue();
        case "confirm":
          return h.confirm();
        case "scanBarcode":
          return h.scanBarcode();
        case "addPayment":
          return h.addPayment();
        case "redirectToBarcode":
          return h.typeInBarcode(event.key);
        default:
          return undefined;
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);
}
