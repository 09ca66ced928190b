// Each dialog slot's dialog and the props wired to it; every dialog's
// `onClose` clears its own slot.
import type { ComponentType } from "react";
import { formatMonthLabel, monthKey } from "../domain/dates";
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
import type { DialogSlotId, QuoteFormTarget, StockEntryTarget } from "../store/dialogSlots";
import { same, wired, type WiringContext, type Wiring } from "./wiring";

export interface DialogRoute {
  dialog: ComponentType<Record<string, unknown>>;
  props: Wiring;
  /** Drawn only while this holds, whatever the slot says. */
  when?: (ctx: WiringContext) => boolean;
}

interface MonthGoal {
  goal?: number;
  thisMonth?: string;
}
/** The month the sales goal acts on: the derived comparison's, else the clock's. */
const thisMonth = ({ values }: WiringContext) =>
  (values.monthlyComparison as MonthGoal | undefined)?.thisMonth ?? monthKey(new Date());

const slot = <T,>(ctx: WiringContext, id: DialogSlotId) => ctx.state.dialogs[id] as T;
/** A form's `initial`: null for "new", else the record. */
const initialOf = (id: DialogSlotId) => (ctx: WiringContext) => {
  const target = slot<unknown>(ctx, id);
  return target === "new" ? null : target;
};
const editedId = (id: DialogSlotId) => (ctx: WiringContext) => {
  const target = slot<{ id?: string } | "new">(ctx, id);
  return target === "new" ? null : (target?.id ?? null);
};
const call = (name: string, args: (ctx: WiringContext, given: unknown[]) => unknown[]) => (ctx: WiringContext) => {
  const action = ctx.values[name];
  return typeof action === "function" ? (...given: unknown[]) => action(...args(ctx, given)) : undefined;
};

/** A form's save: the create action for "new", else the edit action with the record's id first. */
const createOrEdit = (id: DialogSlotId, create: string, edit: string) => (ctx: WiringContext) => {
  const recordId = editedId(id)(ctx);
  return recordId === null ? ctx.values[create] : call(edit, (_c, given) => [recordId, ...given])(ctx);
};

/** A figure of the slot's customer from a per-customer derived value (its debt, its points). */
const customerFigure = (value: string, id: "fiadoPayment" | "redeemPoints", field: string) => (ctx: WiringContext) => {
  const of = ctx.values[value] as ((customerId: string) => Record<string, unknown>) | undefined;
  const customer = ctx.state.dialogs[id];
  return of && customer ? (of(customer.id)[field] ?? 0) : undefined;
};

export const dialogRoutes: Readonly<Record<DialogSlotId, DialogRoute>> = {
  request: {
    dialog: wired(RequestFormModal),
    props: { onSave: "createRequest" },
  },
  sale: {
    dialog: wired(SaleScreen),
    props: {
      products: "activeProducts",
      ...same("customers", "combos", "categories", "customerLoyalty", "customerStats", "pointValue"),
      discountLimitPct: ({ values }) =>
        (values.activeOperator as { discountLimitPct?: number | null } | null)?.discountLimitPct ?? null,
      onSave: "registerSale",
      onCreateProduct: "createProduct",
      productForm: () => ProductFormModal,
    },
  },
  expense: {
    dialog: wired(ExpenseForm),
    props: {
      initial: initialOf("expense"),
      onSave: createOrEdit("expense", "createExpense", "editExpense"),
    },
  },
  bill: {
    dialog: wired(BillForm),
    props: {
      initial: initialOf("bill"),
      onSave: createOrEdit("bill", "createBill", "editBill"),
    },
  },
  supplier: {
    dialog: wired(SupplierFormModal),
    props: {
      initial: initialOf("supplier"),
      onSave: call("saveSupplier", (ctx, [data]) => [data, editedId("supplier")(ctx)]),
    },
  },
  combo: {
    dialog: wired(ComboFormModal),
    props: { initial: initialOf("combo"), products: "activeProducts", onSave: "saveCombo" },
  },
  team: {
    dialog: wired(TeamPanel),
    props: {
      ...same("operators", "activeOperatorId", "salesHistory", "auditLogs"),
      onSwitch: "switchOperator",
      onSave: "createOperator",
      onUpdate: "editOperator",
      onDelete: "removeOperator",
      canManage: ({ values }) => (values.can as (p: string) => boolean)("settings"),
    },
  },
  salesGoal: {
    dialog: wired(SalesGoalDialog),
    props: {
      currentTarget: ({ values }) => (values.monthlyComparison as MonthGoal | undefined)?.goal ?? 0,
      monthLabel: (ctx) => formatMonthLabel(thisMonth(ctx)),
      onSave: call("saveSalesGoal", (ctx, [target]) => [thisMonth(ctx), target]),
      onRemove: call("removeSalesGoal", (ctx) => [thisMonth(ctx)]),
    },
  },
  labelPrint: {
    dialog: wired(LabelPrintModal),
    props: { products: "activeProducts" },
  },
  legacyPackReview: {
    dialog: wired(LegacyPackReviewModal),
    props: { products: "activeProducts", onLink: "linkLegacyPack" },
  },
  stockEntry: {
    dialog: wired(StockEntryModal),
    props: {
      product: (ctx) => {
        const target = slot<StockEntryTarget>(ctx, "stockEntry");
        return target.suggestedQuantity === undefined ? target.product : target;
      },
      onSave: "registerStockEntry",
    },
  },
  loss: {
    dialog: wired(LossModal),
    props: { products: "activeProducts", onSave: "registerLoss" },
  },
  nfeImport: {
    dialog: wired(NfeImportModal),
    props: {
      xmlData: (ctx) => slot(ctx, "nfeImport"),
      products: "activeProducts",
      categories: "categories",
      onConfirm: "confirmNfeEntry",
    },
  },
  category: {
    dialog: wired(CategoryFormModal),
    props: { initial: initialOf("category"), onSave: "saveCategory" },
  },
  customer: {
    dialog: wired(CustomerForm),
    props: { initial: initialOf("customer"), onSave: "saveCustomer" },
  },
  fiadoPayment: {
    dialog: wired(FiadoPaymentDialog),
    props: {
      customer: (ctx) => slot(ctx, "fiadoPayment"),
      saldoDevedor: customerFigure("customerStats", "fiadoPayment", "saldoDevedor"),
      onSave: "receiveFiadoPayment",
    },
  },
  redeemPoints: {
    dialog: wired(RedeemPointsDialog),
    props: {
      customer: (ctx) => slot(ctx, "redeemPoints"),
      balance: customerFigure("customerLoyalty", "redeemPoints", "balance"),
      pointValue: "pointValue",
      onSave: "redeemPoints",
    },
  },
  saleReceipt: {
    dialog: wired(SaleReceiptModal),
    props: {
      sale: (ctx) => slot(ctx, "saleReceipt"),
      ...same("productById", "customerById", "combos", "storeName", "storeAddress", "storeCnpj", "storePhone"),
      printerSettings: "printerSettings",
    },
  },
  quoteForm: {
    dialog: wired(QuoteFormModal),
    props: {
      products: "activeProducts",
      customers: "customers",
      // The form starts from the quote being edited, or the one copied.
      duplicateFrom: (ctx) => {
        const target = slot<QuoteFormTarget>(ctx, "quoteForm");
        return target.editing ?? target.duplicateFrom;
      },
      isEditing: (ctx) => slot<QuoteFormTarget>(ctx, "quoteForm").editing !== null,
      onSave: (ctx) => {
        const editing = slot<QuoteFormTarget>(ctx, "quoteForm").editing;
        return editing ? call("editQuote", (_c, given) => [editing.id, ...given])(ctx) : ctx.values.saveQuote;
      },
    },
  },
  quoteConversion: {
    dialog: wired(QuoteConversionModal),
    props: {
      quote: (ctx) => slot(ctx, "quoteConversion"),
      productById: "productById",
      onConfirm: call("convertQuote", (ctx, [payments]) => [slot(ctx, "quoteConversion"), payments]),
    },
  },
  openCash: {
    dialog: wired(OpenCashDialog),
    props: {
      defaultOperator: ({ values }) => (values.activeOperator as { name?: string } | null)?.name ?? "",
      onSave: "openCash",
    },
  },
  cashMovement: {
    dialog: wired(CashMovementDialog),
    props: {
      type: (ctx) => slot(ctx, "cashMovement"),
      onSave: call("registerCashMovement", (ctx, given) => [slot(ctx, "cashMovement"), ...given]),
    },
  },
  closeCash: {
    dialog: wired(CloseCashDialog),
    when: ({ values }) => values.openCashSession != null,
    props: {
      expected: ({ values }) => {
        const expected = values.cashExpectedForSession as ((session: unknown) => { expected: number }) | undefined;
        return expected && values.openCashSession ? expected(values.openCashSession).expected : undefined;
      },
      ...same("salesHistory", "openCashSession", "productById"),
      onSave: "closeCash",
    },
  },
};
