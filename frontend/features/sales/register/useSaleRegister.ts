// The point of sale's state and operations: the cart, the selection, the
// checkout fields and payments, and confirming the sale through `onSave`.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { saleTotalChangedText } from "../../../domain/cart";
import { mapFigure, whole, type Figure } from "../../../domain/figure";
import { newId } from "../../../domain/ids";
import type { Product } from "../../../domain/records";
import { errorText } from "../../../host/errors";
import { saleUnconfirmedText } from "../../../store/actions/saleRecording";
import type { DoseRequest } from "../dose/doseRequest";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import { buildBarcodeIndex, scanOutcome } from "./barcodeIndex";
import type { AddOptions } from "./cartLines";
import { initialSaleRegister, saleRegisterReducer, type ChargeOverlay, type SaleRegisterAction, type SaleRegisterState } from "./saleRegister";
import type { SaleScreenProps } from "./saleScreenProps";
import { canConfirmSale, fiadoDueDate, removePaymentQuestion, waitsForCustomer } from "./salePayments";
import { computeSaleTotals, type DiscountMode } from "./saleTotals";
import { discountLimitRefusal, discountLimitText, doseGiveAway } from "../../../domain/discountLimit";

export const saleFailedText = "Não foi possível registrar a venda.";

interface RegisterContext {
  productById: ReadonlyMap<string, Product>;
  customers: NonNullable<SaleScreenProps["customers"]>;
  customerLoyalty: SaleScreenProps["customerLoyalty"];
  customerStats: SaleScreenProps["customerStats"];
  pointValue: number;
  discountLimitPct: number | null;
}

/** A discount-limit refusal still shown once the discount is back within the limit: the state without it. */
function withoutStaleLimitRefusal(state: SaleRegisterState, context: RegisterContext, totals: { subtotal: number; manualDiscount: number }): SaleRegisterState {
  const limit = context.discountLimitPct;
  if (state.paymentMessage === "" || limit === null || state.paymentMessage !== discountLimitText(limit)) return state;
  const giveAway = doseGiveAway(state.cart, context.productById);
  const refusal = discountLimitRefusal({ limit, subtotal: totals.subtotal, discountForLimit: totals.manualDiscount, giveAway });
  return refusal === null ? { ...state, paymentMessage: "" } : state;
}

/** The figure of a register without a customer: nothing owed, no points. */
const noFigure: Figure<number> = whole(0);

/** What a register state shows beside its cart: the chosen customer, their points and debt, the totals, whether it can be confirmed. */
function registerFigures(state: SaleRegisterState, context: RegisterContext, now = Date.now()) {
  const { customers, customerLoyalty, customerStats } = context;
  const customer = state.customerId ? (customers.find((c) => c.id === state.customerId) ?? null) : null;
  const loyaltyBalance: Figure<number> =
    customer && customerLoyalty ? mapFigure(customerLoyalty(customer.id), (l) => Number(l.balance) || 0) : noFigure;
  const debt = (): Figure<number> => (customer && customerStats ? mapFigure(customerStats(customer.id), (s) => Number(s.saldoDevedor) || 0) : noFigure);
  const { cart, payments, discountMode, discountText, additionText, pointsText } = state;
  const totals = computeSaleTotals({
    cart,
    productById: context.productById,
    discountMode,
    discountText,
    additionText,
    customerId: customer?.id ?? null,
    pointsText,
    // While the balance is read no points can be typed; points typed before it was read again
    // keep counting, held by the amount alone, and the confirm waits until the balance holds them.
    loyaltyBalance: loyaltyBalance.whole ? loyaltyBalance.value : pointsText.trim() === "" ? 0 : Infinity,
    pointValue: context.pointValue,
    payments,
    now,
  });
  const customerId = customer?.id ?? null;
  const complete = canConfirmSale({ cart, payments, remaining: totals.remaining, busy: state.busy, customerId });
  const waits = complete && waitsForCustomer({ customerId, payments, pointsText, debtWhole: debt().whole, balanceWhole: loyaltyBalance.whole });
  return { customer, loyaltyBalance, debt, totals, allowed: complete && !waits, waiting: waits };
}

export function useSaleRegister(props: SaleScreenProps, confirmRemoval: (question: string) => boolean, afterSale: () => void) {
  const { products, customers = [], onSave, customerLoyalty, customerStats, pointValue = 0, discountLimitPct = null } = props;
  const productById = useMemo(() => new Map(products.map((p) => [p.id, p])), [products]);
  const barcodeIndex = useMemo(() => buildBarcodeIndex(products), [products]);
  const given: RegisterContext = { productById, customers, customerLoyalty, customerStats, pointValue, discountLimitPct };
  const context = useRef(given);
  context.current = given;

  // Each change applies to the latest state at once: the next scan reads the cart
  // back before React has drawn the last one, and a second confirm sees the first busy.
  const [state, setState] = useState(() => initialSaleRegister(fiadoDueDate()));
  const latest = useRef(state);
  // The value field offers what is left whenever that changes and the field is empty,
  // or still holds the amount it was offered before; in the same change as the cart's,
  // so an Enter right after a scan finds the amount there.
  const offeredFor = useRef(0);
  /** True when the state changed. */
  // A refusal just answered stays: only a later change may find the discount back within the limit.
  const commit = useCallback((changed: SaleRegisterState, answered = false) => {
    const figures = registerFigures(changed, context.current).totals;
    let next = answered ? changed : withoutStaleLimitRefusal(changed, context.current, figures);
    const remaining = figures.remaining;
    if (remaining !== offeredFor.current) {
      offeredFor.current = remaining;
      next = saleRegisterReducer(next, { type: "offer", remaining });
    }
    if (next === latest.current) return false;
    latest.current = next;
    setState(next);
    return true;
  }, []);
  const dispatch = useCallback(
    (action: SaleRegisterAction) => commit(saleRegisterReducer(latest.current, action), action.type === "unsaved"),
    [commit],
  );

  const { cart, payments, discountMode, discountText, additionText, pointsText, busy } = state;
  const drawnAt = useRef(0);
  drawnAt.current = Date.now();
  const { customer, loyaltyBalance, debt, totals, allowed, waiting } = registerFigures(state, context.current, drawnAt.current);

  // What is left can change with the screen's products or the customer's figures too.
  useEffect(() => void commit(latest.current), [commit, totals.remaining]);

  const steady = useMemo(
    () => ({
      addProduct: (productId: string, qty: number, options?: AddOptions) => dispatch({ type: "add", byId: context.current.productById, productId, qty, options }),
      select: (productId: string | null) => void dispatch({ type: "select", productId }),
      choosePack: (packId: string | null) => void dispatch({ type: "choosePack", packId }),
      setQuantityText: (text: string) => void dispatch({ type: "quantity", text }),
      addChosen: () => void dispatch({ type: "addChosen", byId: context.current.productById }),
      addCombo: (combo: Extract<SaleRegisterAction, { type: "addCombo" }>["combo"]) => dispatch({ type: "addCombo", byId: context.current.productById, combo }),
      addDoseToCart: (request: DoseRequest) => void dispatch({ type: "addDose", byId: context.current.productById, request, groupId: `dose-${newId()}` }),
      changeLine: (index: number, delta: number) => dispatch({ type: "changeLine", byId: context.current.productById, index, delta }),
      removeCartLine: (index: number) => dispatch({ type: "removeLine", index }),
      removeDose: (groupId: string) => dispatch({ type: "removeDose", groupId }),
      setCustomerId: (customerId: string | null) => void dispatch({ type: "customer", customerId }),
      setMethod: (method: string) => void dispatch({ type: "method", method }),
      typeValue: (text: string) => void dispatch({ type: "value", text }),
      setDueDate: (dueDate: string) => void dispatch({ type: "dueDate", dueDate }),
      setDiscountMode: (mode: DiscountMode) => void dispatch({ type: "discountMode", mode }),
      typeDiscount: (text: string) => void dispatch({ type: "discount", text }),
      typeAddition: (text: string) => void dispatch({ type: "addition", text }),
      addTerminalPayment: (details: TerminalPaymentDetails) => void dispatch({ type: "addTerminalPayment", details }),
      setDoseOpen: (open: boolean) => void dispatch({ type: "doseOpen", open }),
      setProductFormOpen: (open: boolean) => void dispatch({ type: "productFormOpen", open }),
      setCharge: (charge: ChargeOverlay | null) => void dispatch({ type: "charge", charge }),
    }),
    [dispatch],
  );

  /** The barcode field's Enter: the message to show ("" when the item went in). */
  const scan = useCallback(
    (text: string): string => {
      const outcome = scanOutcome(barcodeIndex, text, latest.current.cart, context.current.productById);
      if (outcome.kind === "refused") return outcome.message;
      if (outcome.kind === "add") steady.addProduct(outcome.productId, 1, outcome.options);
      return "";
    },
    [barcodeIndex, steady],
  );

  // Keys can come before React draws the last change: these read the latest state.
  const typePoints = (text: string) => void dispatch({ type: "points", text, most: registerFigures(latest.current, context.current).totals.mostUsablePoints });

  const addPayment = (): void => {
    const now = registerFigures(latest.current, context.current);
    const debt = now.debt();
    dispatch({ type: "addPayment", remaining: now.totals.remaining, customer: now.customer, debt: debt.whole ? debt.value : null });
  };

  function removePayment(index: number): void {
    const payment = latest.current.payments[index];
    if (!payment) return;
    const question = removePaymentQuestion(payment);
    if (question !== null && !confirmRemoval(question)) return;
    dispatch({ type: "removePayment", index });
  }

  async function confirmSale(): Promise<void> {
    const asked = latest.current;
    const { customer, totals, allowed: confirmable } = registerFigures(asked, context.current);
    if (!confirmable) {
      // Allowed as drawn, not now: a promotion began or ended since, and the screen shows the new total.
      if (registerFigures(asked, context.current, drawnAt.current).allowed) dispatch({ type: "unsaved", message: saleTotalChangedText });
      return;
    }
    const { cart, payments } = asked;
    dispatch({ type: "save" });
    if (!latest.current.busy) return;
    // The register empties with the receipt: waiting for the audit entry would leave the
    // paid cart (and the leave guard's question) under the receipt meanwhile.
    let emptied = false;
    const empty = () => {
      if (emptied) return;
      emptied = true;
      dispatch({ type: "saved", dueDate: fiadoDueDate() });
      afterSale();
    };
    try {
      const saleId = await onSave({
        cart: [...cart],
        payments: [...payments],
        customerId: customer?.id ?? null,
        discount: totals.discountTotal,
        points: totals.pointsUsed,
        addition: totals.addition,
        discountForLimit: totals.manualDiscount,
        quantityPromo: totals.quantityPromo,
        total: totals.paid,
      }, empty);
      if (saleId) empty();
      else dispatch({ type: "unsaved" });
    } catch (failure) {
      // The cart stays; a sale whose commit answer was lost may be stored all the same.
      dispatch({ type: "unsaved", message: errorText(failure, saleFailedText, { unconfirmed: saleUnconfirmedText }) });
    }
  }

  /** The product form's save: the form closes whatever the answer, and a new product is selected. */
  async function createProduct(data: Parameters<NonNullable<SaleScreenProps["onCreateProduct"]>>[0]): Promise<Product | null | undefined> {
    let created: Product | null | undefined = null;
    try {
      created = await props.onCreateProduct?.(data);
      return created;
    } finally {
      steady.setProductFormOpen(false);
      if (created) steady.select(created.id);
    }
  }

  const { selectedId, packId, quantityText, doseOpen, productFormOpen, charge } = state;
  const { customerId, method, valueText, dueDate, paymentMessage, valueChecked, adjustmentsChecked } = state;
  return {
    ...steady,
    productById,
    cart,
    totals,
    allowed,
    waiting,
    busy,
    customer,
    loyaltyBalance,
    debt: debt(),
    selection: { selectedId, packId, quantityText },
    checkout: { customerId, pointsText, payments, method, valueText, dueDate, discountMode, discountText, additionText, paymentMessage, valueChecked, adjustmentsChecked },
    overlays: { doseOpen, productFormOpen, charge },
    overlayOpen: doseOpen || productFormOpen || charge !== null,
    scan,
    typePoints,
    addPayment,
    removePayment,
    confirmSale,
    createProduct,
  };
}

export type SaleRegister = ReturnType<typeof useSaleRegister>;
