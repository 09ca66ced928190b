// What one key press does on the open point-of-sale screen, decided from the
// key, the field it was typed in with that field's text at the press, and the
// screen's state. A scan (characters, then Enter) adds its item and nothing else.

/** Where the key was pressed: one of the screen's fields, another editable element, or none. */
export type SaleField =
  | "barcode"
  | "picker"
  | "value"
  | "quantity"
  | "discount"
  | "addition"
  | "points"
  | "fiadoDate"
  | "customer"
  | "otherEditable"
  | "none";

export type SaleKeyAction =
  /** F2 and F4: focus that field; the browser's own action is prevented. */
  | "focusBarcode"
  | "focusValue"
  /** Enter: confirm the sale; the browser's own action is prevented. */
  | "confirm"
  /** Enter taken by its field alone. */
  | "scanBarcode"
  | "pickFirst"
  | "addPayment"
  /** A printable key outside any field: focus the barcode field and type it there. */
  | "redirectToBarcode"
  | "none";

export interface SaleKeyPress {
  key: string;
  shift: boolean;
  ctrl: boolean;
  alt: boolean;
  meta: boolean;
}

export interface SaleKeyTarget {
  field: SaleField;
  /** The field's text at the key press. */
  fieldText: string;
}

export interface SaleKeyState {
  /** A PIX, Point or PlugPag dialog, the dose builder or the product form is open. */
  overlayOpen: boolean;
  canConfirm: boolean;
  remaining: number;
}

/** Fields where Enter belongs to the field's own editing and never confirms. */
const enterInert: ReadonlySet<SaleField> = new Set(["quantity", "discount", "addition", "points", "fiadoDate", "customer"]);

function enterAction(at: SaleKeyTarget, state: SaleKeyState): SaleKeyAction {
  const holdsText = at.fieldText.trim() !== "";
  if (at.field === "barcode" && holdsText) return "scanBarcode";
  if (at.field === "picker" && holdsText) return "pickFirst";
  if (at.field === "value" && holdsText && state.remaining > 0) return "addPayment";
  if (enterInert.has(at.field)) return "none";
  return state.canConfirm ? "confirm" : "none";
}

export function saleKeyAction(press: SaleKeyPress, at: SaleKeyTarget, state: SaleKeyState): SaleKeyAction {
  if (state.overlayOpen) return "none";
  switch (press.key) {
    case "F2":
      return "focusBarcode";
    case "F4":
      return "focusValue";
    case "Enter":
      return press.shift ? "none" : enterAction(at, state);
  }
  const printable = press.key.length === 1 && press.key !== " ";
  if (printable && !press.ctrl && !press.alt && !press.meta && at.field === "none") return "redirectToBarcode";
  return "none";
}
