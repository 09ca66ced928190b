// One key press on the open point of sale: (key, field, its text, state) → what it does.
import { describe, expect, it } from "vitest";
import { saleKeyAction, type SaleField, type SaleKeyAction, type SaleKeyPress, type SaleKeyState } from "./saleKeys";

const plain = (key: string): SaleKeyPress => ({ key, shift: false, ctrl: false, alt: false, meta: false });
const withMod = (key: string, mod: "shift" | "ctrl" | "alt" | "meta"): SaleKeyPress => ({ ...plain(key), [mod]: true });

/** A complete sale: Enter may confirm. */
const complete: SaleKeyState = { overlayOpen: false, canConfirm: true, remaining: 0 };
/** Something left to pay: nothing may confirm. */
const owing: SaleKeyState = { overlayOpen: false, canConfirm: false, remaining: 12.5 };
const overlay: SaleKeyState = { overlayOpen: true, canConfirm: true, remaining: 0 };

describe("saleKeyAction", () => {
  it.each<[string, SaleKeyPress, SaleField, string, SaleKeyState, SaleKeyAction]>([
    // F2 and F4, from any field.
    ["F2 outside fields", plain("F2"), "none", "", owing, "focusBarcode"],
    ["F2 in the value field", plain("F2"), "value", "10", owing, "focusBarcode"],
    ["F4 in the barcode field", plain("F4"), "barcode", "789", complete, "focusValue"],
    // Escape belongs to the open layers (the picker's list, then the screen), never to this table.
    ["Escape in the picker", plain("Escape"), "picker", "skol", owing, "none"],
    ["Escape outside fields", plain("Escape"), "none", "", complete, "none"],

    // A scan's Enter adds its item, also when the sale is complete.
    ["Enter after a scan, sale complete", plain("Enter"), "barcode", "7891234567895", complete, "scanBarcode"],
    ["Enter after a scan, owing", plain("Enter"), "barcode", "7891234567895", owing, "scanBarcode"],
    ["Enter in the barcode field, blanks only", plain("Enter"), "barcode", "   ", complete, "confirm"],
    ["Enter in the empty barcode field, owing", plain("Enter"), "barcode", "", owing, "none"],
    ["Enter in the picker with text, sale complete", plain("Enter"), "picker", "heineken", complete, "pickFirst"],
    ["Enter in the empty picker, sale complete", plain("Enter"), "picker", "", complete, "confirm"],

    // The value field adds a payment while something remains.
    ["Enter in the value field while owing", plain("Enter"), "value", "12,50", owing, "addPayment"],
    ["Enter in the empty value field while owing", plain("Enter"), "value", "", owing, "none"],
    ["Enter in the value field with nothing left", plain("Enter"), "value", "20", complete, "confirm"],

    // Fields whose Enter never confirms.
    ...(["quantity", "discount", "addition", "points", "fiadoDate", "customer"] as const).map(
      (field): [string, SaleKeyPress, SaleField, string, SaleKeyState, SaleKeyAction] => [`Enter in ${field}, sale complete`, plain("Enter"), field, "3", complete, "none"],
    ),

    // Elsewhere Enter confirms a complete sale.
    ["Enter outside fields, sale complete", plain("Enter"), "none", "", complete, "confirm"],
    ["Enter outside fields, owing", plain("Enter"), "none", "", owing, "none"],
    ["Enter in another editable element, sale complete", plain("Enter"), "otherEditable", "obs", complete, "confirm"],
    ["Shift+Enter outside fields", withMod("Enter", "shift"), "none", "", complete, "none"],
    ["Shift+Enter after a scan", withMod("Enter", "shift"), "barcode", "789", complete, "none"],

    // Printable keys outside fields go to the barcode field.
    ["a digit on a cart button", plain("7"), "none", "", complete, "redirectToBarcode"],
    ["a tab key's digit", plain("4"), "none", "", owing, "redirectToBarcode"],
    ["the new-sale letter", plain("n"), "none", "", owing, "redirectToBarcode"],
    ["a capital letter with Shift", withMod("A", "shift"), "none", "", owing, "redirectToBarcode"],
    ["a question mark", plain("?"), "none", "", owing, "redirectToBarcode"],
    ["a blank", plain(" "), "none", "", owing, "none"],
    ["Ctrl+C", withMod("c", "ctrl"), "none", "", owing, "none"],
    ["Alt+4", withMod("4", "alt"), "none", "", owing, "none"],
    ["Meta+n", withMod("n", "meta"), "none", "", owing, "none"],
    ["a named key", plain("Tab"), "none", "", owing, "none"],
    ["an arrow", plain("ArrowDown"), "none", "", owing, "none"],
    ["a digit typed in the barcode field", plain("7"), "barcode", "78", owing, "none"],
    ["a digit typed in the quantity field", plain("7"), "quantity", "1", owing, "none"],
    ["a digit typed in another editable element", plain("7"), "otherEditable", "", owing, "none"],

    // An open overlay owns its keys.
    ...(["F2", "F4", "Escape", "Enter", "7"] as const).map(
      (key): [string, SaleKeyPress, SaleField, string, SaleKeyState, SaleKeyAction] => [`${key} with an overlay open`, plain(key), "none", "", overlay, "none"],
    ),
    ["Enter after a scan with an overlay open", plain("Enter"), "barcode", "789", overlay, "none"],
    ["Enter in the value field with an overlay open", plain("Enter"), "value", "10", { ...overlay, canConfirm: false, remaining: 10 }, "none"],
  ])("%s", (_name, press, field, fieldText, state, action) => {
    expect(saleKeyAction(press, { field, fieldText }, state)).toBe(action);
  });
});
