// The register's state and every change the screen makes to it: the cart, the
// selection, the checkout fields and payments, the confirmation and the overlays.
import { paymentMethods } from "../../../domain/constants";
import type { CartPayment } from "../../../domain/cart";
import { fieldText, readNumber, type NumberKind } from "../../../domain/money";
import type { DoseRequest } from "../dose/doseRequest";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import {
  addComboToCart,
  addDoseLines,
  addSelection,
  addToCart,
  changeLineQty,
  removeDoseGroup,
  removeLine,
  type AddOptions,
  type Cart,
  type ProductIndex,
} from "./cartLines";
import { paymentEntryFor, terminalEntryFor } from "./salePayments";
import type { DiscountMode } from "./saleTotals";

export type ChargeOverlay =
  | { kind: "pix"; value: number }
  | { kind: "point"; value: number }
  | { kind: "plugpag"; value: number; defaultMethod: "debit" | "credit" };

export interface SaleRegisterState {
  cart: Cart;
  selectedId: string | null;
  packId: string | null;
  quantityText: string;
  customerId: string | null;
  pointsText: string;
  payments: readonly CartPayment[];
  method: string;
  valueText: string;
  /** The amount the value field was last offered: while it holds that, nobody typed over it. */
  offeredText: string;
  dueDate: string;
  discountMode: DiscountMode;
  discountText: string;
  additionText: string;
  paymentMessage: string;
  /** Set when "Adicionar" met unreadable text: the value field names the refusal. */
  valueChecked: boolean;
  /** Set when the confirm met unreadable text: the discount, addition or points field names it. */
  adjustmentsChecked: boolean;
  busy: boolean;
  doseOpen: boolean;
  productFormOpen: boolean;
  charge: ChargeOverlay | null;
}

export type SaleRegisterAction =
  | { type: "add"; byId: ProductIndex; productId: string; qty: number; options?: AddOptions }
  | { type: "addChosen"; byId: ProductIndex }
  | { type: "addCombo"; byId: ProductIndex; combo: Parameters<typeof addComboToCart>[2] }
  | { type: "addDose"; byId: ProductIndex; request: DoseRequest; groupId: string }
  | { type: "changeLine"; byId: ProductIndex; index: number; delta: number }
  | { type: "removeLine"; index: number }
  | { type: "removeDose"; groupId: string }
  | { type: "select"; productId: string | null }
  | { type: "choosePack"; packId: string | null }
  | { type: "quantity"; text: string }
  | { type: "customer"; customerId: string | null }
  /** `most`: the most points the sale can use now. */
  | { type: "points"; text: string; most: number }
  | { type: "method"; method: string }
  | { type: "value"; text: string }
  /** What is left to pay changed. */
  | { type: "offer"; remaining: number }
  | { type: "dueDate"; dueDate: string }
  | { type: "discountMode"; mode: DiscountMode }
  | { type: "discount"; text: string }
  | { type: "addition"; text: string }
  | { type: "addPayment"; remaining: number; customer: { id: string; creditLimit?: unknown } | null; debt: number | null }
  | { type: "addTerminalPayment"; details: TerminalPaymentDetails }
  | { type: "removePayment"; index: number }
  /** The confirm pressed: busy, or the adjustments checked when one does not read. */
  | { type: "save" }
  /** The sale action answered without a sale; `message`: its rejection's text. */
  | { type: "unsaved"; message?: string }
  /** The sale is written: a new sale starts, its fiado date `dueDate`. */
  | { type: "saved"; dueDate: string }
  | { type: "doseOpen"; open: boolean }
  | { type: "productFormOpen"; open: boolean }
  | { type: "charge"; charge: ChargeOverlay | null };

const firstMethod = paymentMethods[0].id;

/** Text typed in an optional field that does not read as its kind. */
export const refused = (text: string, kind: NumberKind = "amount") => text.trim() !== "" && readNumber(text, kind) === null;

/** The fields of a sale not begun; the overlays are the screen's and stay as they are. */
function freshSale(dueDate: string) {
  return {
    cart: [],
    selectedId: null,
    packId: null,
    quantityText: "1",
    customerId: null,
    pointsText: "",
    payments: [],
    method: firstMethod,
    valueText: "",
    dueDate,
    discountMode: "percent",
    discountText: "",
    additionText: "",
    paymentMessage: "",
    valueChecked: false,
    adjustmentsChecked: false,
    busy: false,
  } satisfies Omit<SaleRegisterState, "offeredText" | "doseOpen" | "productFormOpen" | "charge">;
}

export function initialSaleRegister(dueDate: string): SaleRegisterState {
  return { ...freshSale(dueDate), offeredText: "", doseOpen: false, productFormOpen: false, charge: null };
}

/** The state with a new cart; the very state when the cart did not change. */
function withCart(state: SaleRegisterState, cart: Cart): SaleRegisterState {
  return cart === state.cart ? state : { ...state, cart };
}

const noSelection = { selectedId: null, packId: null, quantityText: "1" } as const;

export function saleRegisterReducer(state: SaleRegisterState, action: SaleRegisterAction): SaleRegisterState {
  switch (action.type) {
    case "add":
      return withCart(state, addToCart(state.cart, action.byId, action.productId, action.qty, action.options));
    case "addChosen": {
      const selection = { productId: state.selectedId, packId: state.packId, quantity: readNumber(state.quantityText, "quantity") ?? 0 };
      return { ...state, cart: addSelection(state.cart, action.byId, selection), ...noSelection };
    }
    case "addCombo":
      return withCart(state, addComboToCart(state.cart, action.byId, action.combo));
    case "addDose":
      return { ...state, cart: addDoseLines(state.cart, action.byId, action.request, action.groupId), doseOpen: false };
    case "changeLine":
      return withCart(state, changeLineQty(state.cart, action.byId, action.index, action.delta));
    case "removeLine":
      return withCart(state, removeLine(state.cart, action.index));
    case "removeDose":
      return withCart(state, removeDoseGroup(state.cart, action.groupId));
    case "select":
      return { ...state, ...noSelection, selectedId: action.productId };
    case "choosePack":
      return { ...state, packId: action.packId, quantityText: "1" };
    case "quantity":
      return { ...state, quantityText: action.text };
    case "customer":
      return { ...state, customerId: action.customerId, pointsText: "" };
    case "points": {
      // Held within 0 and the most usable; unreadable text stays to be named.
      const n = readNumber(action.text, "whole");
      const pointsText = n === null || (n >= 0 && n <= action.most) ? action.text : fieldText(Math.min(Math.max(0, n), action.most), "whole");
      return { ...state, pointsText, adjustmentsChecked: false };
    }
    case "method":
      return { ...state, method: action.method };
    case "value":
      return { ...state, valueText: action.text, valueChecked: false };
    case "offer": {
      if (!(action.remaining > 0)) return state;
      if (state.valueText !== "" && state.valueText !== state.offeredText) return state;
      const offeredText = fieldText(action.remaining, "amount");
      return { ...state, valueText: offeredText, offeredText };
    }
    case "dueDate":
      return { ...state, dueDate: action.dueDate };
    case "discountMode":
      return { ...state, discountMode: action.mode };
    case "discount":
      return { ...state, discountText: action.text, adjustmentsChecked: false };
    case "addition":
      return { ...state, additionText: action.text, adjustmentsChecked: false };
    case "addPayment": {
      if (refused(state.valueText)) return { ...state, valueChecked: true };
      const { method, valueText, payments, dueDate } = state;
      const result = paymentEntryFor({ method, valueText, remaining: action.remaining, customer: action.customer, debt: action.debt, payments, dueDate });
      if (!result.ok) return result.message === null ? state : { ...state, paymentMessage: result.message };
      return { ...state, payments: [...payments, result.entry], valueText: "", paymentMessage: "" };
    }
    case "addTerminalPayment":
      return { ...state, payments: [...state.payments, terminalEntryFor(action.details, state.method)], valueText: "" };
    case "removePayment":
      return action.index in state.payments ? { ...state, payments: state.payments.filter((_, i) => i !== action.index) } : state;
    case "save":
      if (state.busy) return state;
      if (refused(state.discountText) || refused(state.additionText) || refused(state.pointsText, "whole")) return { ...state, adjustmentsChecked: true };
      return { ...state, busy: true, paymentMessage: "" };
    case "unsaved":
      return { ...state, busy: false, paymentMessage: action.message ?? state.paymentMessage };
    case "saved":
      return { ...state, ...freshSale(action.dueDate) };
    case "doseOpen":
      return { ...state, doseOpen: action.open };
    case "productFormOpen":
      return { ...state, productFormOpen: action.open };
    case "charge":
      return { ...state, charge: action.charge };
  }
}
