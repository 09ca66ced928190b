// Each dialog slot's dialog and its props from the shop; the frame gives
// every dialog's `onClose`, which clears its own slot.
import { formatMonthLabel } from "../domain/dates";
import { mapFigure } from "../domain/figure";
import { timeOf } from "../domain/derived/saleLines";
import { SalesGoalDialog } from "../features/finance/SalesGoalDialog";
import { BillForm } from "../features/finance/BillForm";
import { RedeemPointsDialog } from "../features/finance/RedeemPointsDialog";
import { FiadoPaymentDialog } from "../features/finance/FiadoPaymentDialog";
import { CustomerForm } from "../features/finance/CustomerForm";
import { ExpenseForm } from "../features/finance/ExpenseForm";
import { TeamPanel } from "../features/team/TeamPanel";
import { LabelPrintModal } from "../features/stock/LabelPrintModal";
import { LegacyPackReviewModal } from "../features/stock/LegacyPackReviewModal";
import { LossModal } from "../features/stock/LossModal";
import { NfeImportModal } from "../features/stock/NfeImportModal";
import { StockEntryModal } from "../features/stock/StockEntryModal";
import { CategoryFormModal } from "../features/stock/CategoryFormModal";
import { ComboFormModal } from "../features/stock/ComboFormModal";
import { RequestFormModal } from "../features/stock/RequestFormModal";
import { SupplierFormModal } from "../features/stock/SupplierFormModal";
import { ProductFormModal } from "../features/stock/productForm/ProductFormModal";
import { CashMovementDialog } from "../features/finance/cash/CashMovementDialog";
import { CloseCashDialog } from "../features/finance/cash/CloseCashDialog";
import { OpenCashDialog } from "../features/finance/cash/OpenCashDialog";
import { QuoteConversionModal } from "../features/sales/quotes/QuoteConversionModal";
import { QuoteFormModal } from "../features/sales/quotes/QuoteFormModal";
import { SaleReceiptModal } from "../features/sales/receipt/SaleReceiptModal";
import { SaleScreen } from "../features/sales/register/SaleScreen";
import type { DialogSlotId, DialogSlots, FormTarget } from "../store/dialogSlots";
import { dialogRoute, type DialogProps, type DrawableDialog } from "./route";
import { goalMonth, monthGoal } from "./salesGoal";
import type { Shop } from "./shop";

/** A form's `initial`: null for "new", else the record. */
const initialOf = <T,>(target: FormTarget<T> | null): T | null => (target === "new" ? null : target);

/** The id of the record a form edits; null for a new one. */
const editedId = (target: FormTarget<{ id: string }> | null): string | null => (target === "new" ? null : (target?.id ?? null));

/** An open slot's target: the dialog is drawn only while its slot holds one. */
function opened<K extends DialogSlotId>({ frameState }: Pick<Shop, "frameState">, id: K): NonNullable<DialogSlots[K]> {
  const target = frameState.dialogs[id];
  if (target === null || target === undefined) throw new Error(`O diálogo ${id} não está aberto.`);
  return target;
}

export const dialogRoutes = {
  request: dialogRoute(RequestFormModal, (shop): DialogProps<typeof RequestFormModal> => ({ onSave: shop.actions.createRequest })),
  sale: dialogRoute(SaleScreen, ({ state, derived, actions, activeOperator, can, frame }): DialogProps<typeof SaleScreen> => ({
    products: derived.activeProducts,
    customers: state.customers,
    combos: state.combos,
    categories: state.categories,
    // Read when the register has a customer: a sale's patch does not bring every customer's figures up to date.
    customerLoyalty: (customerId) => mapFigure(derived.customerLoyalty, (of) => of(customerId)),
    customerStats: (customerId) => mapFigure(derived.customerStats, (of) => of(customerId)),
    pointValue: state.pointValue,
    discountLimitPct: activeOperator?.discountLimitPct ?? null,
    onSave: actions.registerSale,
    onCreateProduct: actions.createProduct,
    onNewCustomer: can("customers") ? () => frame.openDialog("customer", "new") : undefined,
    productForm: ProductFormModal,
  })),
  expense: dialogRoute(ExpenseForm, ({ frameState, actions }): DialogProps<typeof ExpenseForm> => {
    const id = editedId(frameState.dialogs.expense);
    return {
      initial: initialOf(frameState.dialogs.expense),
      onSave: id === null ? actions.createExpense : (...given) => actions.editExpense(id, ...given),
    };
  }),
  bill: dialogRoute(BillForm, ({ frameState, actions }): DialogProps<typeof BillForm> => {
    const id = editedId(frameState.dialogs.bill);
    return {
      initial: initialOf(frameState.dialogs.bill),
      onSave: id === null ? actions.createBill : (...given) => actions.editBill(id, ...given),
    };
  }),
  supplier: dialogRoute(SupplierFormModal, ({ frameState, actions }): DialogProps<typeof SupplierFormModal> => ({
    initial: initialOf(frameState.dialogs.supplier),
    onSave: (data) => actions.saveSupplier(data, editedId(frameState.dialogs.supplier)),
  })),
  combo: dialogRoute(ComboFormModal, ({ frameState, derived, actions }): DialogProps<typeof ComboFormModal> => ({
    initial: initialOf(frameState.dialogs.combo),
    products: derived.activeProducts,
    onSave: actions.saveCombo,
  })),
  team: dialogRoute(TeamPanel, ({ state, derived, actions, can, activeOperator }): DialogProps<typeof TeamPanel> => ({
    operators: state.operators,
    // The effective operator, as the sidebar shows it: a deactivated one's stored id is nobody on shift.
    activeOperatorId: activeOperator?.id ?? "",
    operatorSales: derived.operatorSales,
    auditLogs: state.auditLogs,
    onSwitch: actions.switchOperator,
    onSave: actions.createOperator,
    onUpdate: actions.editOperator,
    onDelete: actions.removeOperator,
    canManage: can("settings"),
  })),
  salesGoal: dialogRoute(SalesGoalDialog, (shop): DialogProps<typeof SalesGoalDialog> => ({
    currentTarget: monthGoal(shop),
    monthLabel: formatMonthLabel(goalMonth()),
    onSave: (target) => shop.actions.saveSalesGoal(goalMonth(), target),
    onRemove: () => shop.actions.removeSalesGoal(goalMonth()),
  })),
  labelPrint: dialogRoute(LabelPrintModal, (shop): DialogProps<typeof LabelPrintModal> => ({ products: shop.derived.activeProducts })),
  legacyPackReview: dialogRoute(LegacyPackReviewModal, (shop): DialogProps<typeof LegacyPackReviewModal> => ({
    products: shop.derived.activeProducts,
    onLink: shop.actions.linkLegacyPack,
  })),
  stockEntry: dialogRoute(StockEntryModal, (shop): DialogProps<typeof StockEntryModal> => {
    const target = opened(shop, "stockEntry");
    return {
      product: target.suggestedQuantity === undefined ? target.product : target,
      onSave: shop.actions.registerStockEntry,
    };
  }),
  loss: dialogRoute(LossModal, (shop): DialogProps<typeof LossModal> => ({
    products: shop.derived.activeProducts,
    onSave: shop.actions.registerLoss,
  })),
  nfeImport: dialogRoute(NfeImportModal, (shop): DialogProps<typeof NfeImportModal> => ({
    xmlData: opened(shop, "nfeImport"),
    products: shop.derived.activeProducts,
    categories: shop.state.categories,
    onConfirm: shop.actions.confirmNfeEntry,
  })),
  category: dialogRoute(CategoryFormModal, (shop): DialogProps<typeof CategoryFormModal> => ({
    initial: initialOf(shop.frameState.dialogs.category),
    onSave: shop.actions.saveCategory,
  })),
  customer: dialogRoute(CustomerForm, (shop): DialogProps<typeof CustomerForm> => ({
    initial: initialOf(shop.frameState.dialogs.customer),
    onSave: shop.actions.saveCustomer,
  })),
  fiadoPayment: dialogRoute(FiadoPaymentDialog, (shop): DialogProps<typeof FiadoPaymentDialog> => {
    const customer = opened(shop, "fiadoPayment");
    return {
      customer,
      saldoDevedor: mapFigure(shop.derived.customerStats, (of) => of(customer.id).saldoDevedor ?? 0),
      shiftOpen: shop.derived.openCashSession !== null,
      onSave: shop.actions.receiveFiadoPayment,
    };
  }),
  redeemPoints: dialogRoute(RedeemPointsDialog, (shop): DialogProps<typeof RedeemPointsDialog> => {
    const customer = opened(shop, "redeemPoints");
    return {
      customer,
      balance: mapFigure(shop.derived.customerLoyalty, (of) => of(customer.id).balance ?? 0),
      pointValue: shop.state.pointValue,
      onSave: shop.actions.redeemPoints,
    };
  }),
  saleReceipt: dialogRoute(SaleReceiptModal, ({ state, derived, frameState }): DialogProps<typeof SaleReceiptModal> => ({
    sale: opened({ frameState }, "saleReceipt"),
    productById: derived.productById,
    customerById: derived.customerById,
    combos: state.combos,
    storeName: state.storeName,
    storeAddress: state.storeAddress,
    storeCnpj: state.storeCnpj,
    storePhone: state.storePhone,
    printerSettings: state.printerSettings,
  })),
  quoteForm: dialogRoute(QuoteFormModal, (shop): DialogProps<typeof QuoteFormModal> => {
    const { state, derived, actions } = shop;
    const { editing, duplicateFrom } = opened(shop, "quoteForm");
    return {
      products: derived.activeProducts,
      customers: state.customers,
      // The form starts from the quote being edited, or the one copied.
      duplicateFrom: editing ?? duplicateFrom,
      isEditing: editing !== null,
      onSave: editing ? (...given) => actions.editQuote(editing.id, ...given) : actions.saveQuote,
    };
  }),
  quoteConversion: dialogRoute(QuoteConversionModal, (shop): DialogProps<typeof QuoteConversionModal> => {
    const quote = opened(shop, "quoteConversion");
    return {
      quote,
      productById: shop.derived.productById,
      onConfirm: (payments) => shop.actions.convertQuote(quote, payments),
    };
  }),
  openCash: dialogRoute(OpenCashDialog, (shop): DialogProps<typeof OpenCashDialog> => ({
    defaultOperator: shop.activeOperator?.name ?? "",
    onSave: shop.actions.openCash,
  })),
  cashMovement: dialogRoute(CashMovementDialog, (shop): DialogProps<typeof CashMovementDialog> => {
    const type = opened(shop, "cashMovement");
    return { type, onSave: (...given) => shop.actions.registerCashMovement(type, ...given) };
  }),
  closeCash: dialogRoute(
    CloseCashDialog,
    ({ derived, actions }): DialogProps<typeof CloseCashDialog> => {
      const session = derived.openCashSession;
      if (!session) throw new Error("Nenhum caixa aberto para fechar.");
      return {
        expected: mapFigure(derived.cashExpectedForSession(session), (expectation) => expectation.expected),
        shiftSales: derived.salesBetween(timeOf(session.openedAt), Infinity),
        productById: derived.productById,
        onSave: actions.closeCash,
      };
    },
    (shop) => shop.derived.openCashSession != null,
  ),
} satisfies { readonly [K in DialogSlotId]: DrawableDialog };
