// The point of sale's state and operations: the cart, the selection, the
// checkout fields and payments, and confirming the sale through `onSave`.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { paymentMethods } from "../../../domain/constants";
import { newId } from "../../../domain/ids";
import { amountText, readNumber, type NumberKind } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import { errorText } from "../../../host/errors";
import type { CartItem, CartPayment } from "../../../domain/cart";
import type { DoseRequest } from "../dose/doseRequest";
import type { TerminalPaymentDetails } from "../payments/terminalPayment";
import { buildBarcodeIndex, scanOutcome } from "./barcodeIndex";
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
} from "./cartLines";
import type { SaleScreenProps } from "./saleScreenProps";
import { canConfirmSale, fiadoDueDate, paymentEntryFor, removePaymentQuestion, terminalEntryFor } from "./salePayments";
import { computeSaleTotals, type DiscountMode } from "./saleTotals";

export const saleFailedText = "Não foi possível registrar a venda.";

/** Text typed in an optional field that does not read as its kind. */
const refused = (text: string, kind: NumberKind = "amount") => text.trim() !== "" && readNumber(text, kind) === null;

export type ChargeOverlay =
  | { kind: "pix"; value: number }
  | { kind: "point"; value: number }
  | { kind: "plugpag"; value: number; defaultMethod: "debit" | "credit" };

const firstMethod = paymentMethods[0].id;

export function useSaleRegister(props: SaleScreenProps, confirmRemoval: (question: string) => boolean, afterSale: () => void) {
  const { products, customers = [], onSave, customerLoyalty, customerStats, pointValue = 0 } = props;
  const productById = useMemo(() => new Map(products.map((p) => [p.id, p])), [products]);
  const barcodeIndex = useMemo(() => buildBarcodeIndex(products), [products]);

  // The cart is read back at once by the next scan, before React has drawn the last one.
  const [cart, setCartState] = useState<Cart>([]);
  const cartRef = useRef<Cart>(cart);
  const byIdRef = useRef(productById);
  byIdRef.current = productById;
  const updateCart = useCallback((change: (cart: Cart, byId: typeof productById) => Cart) => {
    const next = change(cartRef.current, byIdRef.current);
    if (next === cartRef.current) return false;
    cartRef.current = next;
    setCartState(next);
    return true;
  }, []);

  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [packId, setPackId] = useState<string | null>(null);
  const [quantityText, setQuantityText] = useState("1");
  const [customerId, setCustomerIdState] = useState<string | null>(null);
  const [pointsText, setPointsText] = useState("");
  const [payments, setPayments] = useState<CartPayment[]>([]);
  const [method, setMethod] = useState<string>(firstMethod);
  const [valueText, setValueText] = useState("");
  const [dueDate, setDueDate] = useState(() => fiadoDueDate());
  const [discountMode, setDiscountMode] = useState<DiscountMode>("percent");
  const [discountText, setDiscountText] = useState("");
  const [additionText, setAdditionText] = useState("");
  const [paymentMessage, setPaymentMessage] = useState("");
  // Set when "Adicionar" or the confirm met unreadable text: its field names the refusal.
  const [valueChecked, setValueChecked] = useState(false);
  const [adjustmentsChecked, setAdjustmentsChecked] = useState(false);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const [doseOpen, setDoseOpen] = useState(false);
  const [productFormOpen, setProductFormOpen] = useState(false);
  const [charge, setCharge] = useState<ChargeOverlay | null>(null);

  const customer = customerId ? (customers.find((c) => c.id === customerId) ?? null) : null;
  const loyaltyBalance = customer && customerLoyalty ? Number(customerLoyalty(customer.id).balance) || 0 : 0;
  const debt = customer && customerStats ? Number(customerStats(customer.id).saldoDevedor) || 0 : 0;

  const totals = computeSaleTotals({
    cart,
    productById,
    discountMode,
    discountText,
    additionText,
    customerId: customer?.id ?? null,
    pointsText,
    loyaltyBalance,
    pointValue,
    payments,
  });
  const allowed = canConfirmSale({ cart, payments, remaining: totals.remaining, busy, customerId: customer?.id ?? null });

  // The value field offers what is left whenever that changes and the field is
  // empty, or still holds the amount it was offered before (nobody typed over it).
  const offered = useRef("");
  useEffect(() => {
    if (!(totals.remaining > 0)) return;
    setValueText((text) => {
      if (text !== "" && text !== offered.current) return text;
      offered.current = amountText(totals.remaining);
      return offered.current;
    });
  }, [totals.remaining]);

  const addProduct = useCallback(
    (productId: string, qty: number, options?: AddOptions) => updateCart((c, byId) => addToCart(c, byId, productId, qty, options)),
    [updateCart],
  );

  /** The barcode field's Enter: the message to show ("" when the item went in). */
  const scan = useCallback(
    (text: string): string => {
      const outcome = scanOutcome(barcodeIndex, text, cartRef.current, byIdRef.current);
      if (outcome.kind === "refused") return outcome.message;
      if (outcome.kind === "add") updateCart((c, byId) => addToCart(c, byId, outcome.productId, 1, outcome.options));
      return "";
    },
    [barcodeIndex, updateCart],
  );

  const select = useCallback((productId: string | null) => {
    setSelectedId(productId);
    setPackId(null);
    setQuantityText("1");
  }, []);

  const choosePack = useCallback((id: string | null) => {
    setPackId(id);
    setQuantityText("1");
  }, []);

  const addChosen = useCallback(() => {
    updateCart((c, byId) => addSelection(c, byId, { productId: selectedId, packId, quantity: readNumber(quantityText, "quantity") ?? 0 }));
    select(null);
  }, [updateCart, selectedId, packId, quantityText, select]);

  const addCombo = useCallback((combo: Parameters<typeof addComboToCart>[2]) => updateCart((c, byId) => addComboToCart(c, byId, combo)), [updateCart]);

  const addDoseToCart = useCallback(
    (request: DoseRequest) => {
      updateCart((c, byId) => addDoseLines(c, byId, request, `dose-${newId()}`));
      setDoseOpen(false);
    },
    [updateCart],
  );

  const changeLine = useCallback((index: number, delta: number) => updateCart((c, byId) => changeLineQty(c, byId, index, delta)), [updateCart]);
  const removeCartLine = useCallback((index: number) => updateCart((c) => removeLine(c, index)), [updateCart]);
  const removeDose = useCallback((groupId: string) => updateCart((c) => removeDoseGroup(c, groupId)), [updateCart]);

  const setCustomerId = (id: string | null) => {
    setCustomerIdState(id);
    setPointsText("");
  };

  /** The points field, held within 0 and the most usable; unreadable text stays to be named. */
  const typePoints = (text: string) => {
    setAdjustmentsChecked(false);
    const n = readNumber(text, "whole");
    if (n === null || (n >= 0 && n <= totals.mostUsablePoints)) setPointsText(text);
    else setPointsText(String(Math.min(Math.max(0, n), totals.mostUsablePoints)));
  };

  const typeValue = useCallback((text: string) => {
    setValueChecked(false);
    setValueText(text);
  }, []);
  const typeDiscount = useCallback((text: string) => {
    setAdjustmentsChecked(false);
    setDiscountText(text);
  }, []);
  const typeAddition = useCallback((text: string) => {
    setAdjustmentsChecked(false);
    setAdditionText(text);
  }, []);

  function addPayment(): void {
    if (refused(valueText)) {
      setValueChecked(true);
      return;
    }
    const result = paymentEntryFor({ method, valueText, remaining: totals.remaining, customer, debt, payments, dueDate });
    if (!result.ok) {
      if (result.message !== null) setPaymentMessage(result.message);
      return;
    }
    setPaymentMessage("");
    setPayments((list) => [...list, result.entry]);
    setValueText("");
  }

  function addTerminalPayment(details: TerminalPaymentDetails): void {
    setPayments((list) => [...list, terminalEntryFor(details, method)]);
    setValueText("");
  }

  function removePayment(index: number): void {
    const payment = payments[index];
    if (!payment) return;
    const question = removePaymentQuestion(payment);
    if (question !== null && !confirmRemoval(question)) return;
    setPayments((list) => list.filter((_, i) => i !== index));
  }

  function reset(): void {
    cartRef.current = [];
    setCartState([]);
    select(null);
    setCustomerIdState(null);
    setPointsText("");
    setPayments([]);
    setMethod(firstMethod);
    setValueText("");
    setDueDate(fiadoDueDate());
    setDiscountMode("percent");
    setDiscountText("");
    setAdditionText("");
    setPaymentMessage("");
    setValueChecked(false);
    setAdjustmentsChecked(false);
  }

  async function confirmSale(): Promise<void> {
    if (!allowed || busyRef.current) return;
    if (refused(discountText) || refused(additionText) || refused(pointsText, "whole")) {
      setAdjustmentsChecked(true);
      return;
    }
    busyRef.current = true;
    setBusy(true);
    setPaymentMessage("");
    try {
      const saleId = await onSave(
        [...cartRef.current] as CartItem[],
        [...payments],
        customer?.id ?? null,
        totals.discountTotal,
        totals.pointsUsed,
        totals.addition,
        totals.manualDiscount,
      );
      if (saleId) {
        reset();
        afterSale();
      }
    } catch (failure) {
      setPaymentMessage(errorText(failure, saleFailedText));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }

  /** The product form's save: the form closes whatever the answer, and a new product is selected. */
  async function createProduct(data: Parameters<NonNullable<SaleScreenProps["onCreateProduct"]>>[0]): Promise<Product | null | undefined> {
    let created: Product | null | undefined = null;
    try {
      created = await props.onCreateProduct?.(data);
      return created;
    } finally {
      setProductFormOpen(false);
      if (created) select(created.id);
    }
  }

  return {
    productById,
    cart,
    totals,
    allowed,
    busy,
    customer,
    loyaltyBalance,
    debt,
    selection: { selectedId, packId, quantityText },
    checkout: { customerId, pointsText, payments, method, valueText, dueDate, discountMode, discountText, additionText, paymentMessage, valueChecked, adjustmentsChecked },
    overlays: { doseOpen, productFormOpen, charge },
    overlayOpen: doseOpen || productFormOpen || charge !== null,
    addProduct,
    scan,
    select,
    choosePack,
    setQuantityText,
    addChosen,
    addCombo,
    addDoseToCart,
    changeLine,
    removeCartLine,
    removeDose,
    setCustomerId,
    typePoints,
    setPointsText,
    setMethod,
    typeValue,
    setDueDate,
    setDiscountMode,
    typeDiscount,
    typeAddition,
    addPayment,
    addTerminalPayment,
    removePayment,
    confirmSale,
    createProduct,
    setDoseOpen,
    setProductFormOpen,
    setCharge,
  };
}

export type SaleRegister = ReturnType<typeof useSaleRegister>;
