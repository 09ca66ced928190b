// One state per dialog of the shell: a flag, or the target a dialog opens on
// ("new" or the record to edit). Empty at start; each dialog's closing clears
// its own.
import type {
  Bill,
  Category,
  Combo,
  Customer,
  Movement,
  Product,
  Quote,
  Supplier,
} from "../domain/records";
import type { Sale } from "../domain/derived/salesHistory";
import type { NfeInvoice } from "../host/nfeXml";
import type { RecordedSale } from "./actions/saleRecording";

/** A product being duplicated: its fields without the id. */
export type ProductDraft = Omit<Product, "id"> & { id?: undefined };

export type ProductFormTarget = "new" | Product | ProductDraft;

export type FormTarget<T> = "new" | T;

export interface StockEntryTarget {
  product: Product;
  /** Set when opened from a purchase suggestion. */
  suggestedQuantity?: number;
}

export interface QuoteFormTarget {
  duplicateFrom: Quote | null;
  /** The quote being edited; null for a new quote or a copy. */
  editing: Quote | null;
}

export interface DialogSlots {
  request: boolean;
  sale: boolean;
  expense: FormTarget<Movement> | null;
  bill: FormTarget<Bill> | null;
  supplier: FormTarget<Supplier> | null;
  combo: FormTarget<Combo> | null;
  team: boolean;
  salesGoal: boolean;
  labelPrint: boolean;
  legacyPackReview: boolean;
  stockEntry: StockEntryTarget | null;
  loss: boolean;
  /** The parsed invoice of an NF-e import awaiting confirmation. */
  nfeImport: NfeInvoice | null;
  category: FormTarget<Category> | null;
  customer: FormTarget<Customer> | null;
  fiadoPayment: Customer | null;
  redeemPoints: Customer | null;
  /** A sale of the history, or the one just registered. */
  saleReceipt: Sale | RecordedSale | null;
  quoteForm: QuoteFormTarget | null;
  quoteConversion: Quote | null;
  openCash: boolean;
  cashMovement: "sangria" | "suprimento" | null;
  closeCash: boolean;
}

export type DialogSlotId = keyof DialogSlots;

/** The order the shell draws them in: a later dialog lies above an earlier one. */
export const dialogSlotOrder: readonly DialogSlotId[] = [
  "request",
  "sale",
  "expense",
  "bill",
  "supplier",
  "combo",
  "team",
  "salesGoal",
  "labelPrint",
  "legacyPackReview",
  "stockEntry",
  "loss",
  "nfeImport",
  "category",
  "customer",
  "fiadoPayment",
  "redeemPoints",
  "saleReceipt",
  "quoteForm",
  "quoteConversion",
  "openCash",
  "cashMovement",
  "closeCash",
];

export const closedDialogSlots: Readonly<DialogSlots> = Object.freeze({
  request: false,
  sale: false,
  expense: null,
  bill: null,
  supplier: null,
  combo: null,
  team: false,
  salesGoal: false,
  labelPrint: false,
  legacyPackReview: false,
  stockEntry: null,
  loss: false,
  nfeImport: null,
  category: null,
  customer: null,
  fiadoPayment: null,
  redeemPoints: null,
  saleReceipt: null,
  quoteForm: null,
  quoteConversion: null,
  openCash: false,
  cashMovement: null,
  closeCash: false,
});

/** The dialogs a tab change leaves open; it closes every other one. */
export const slotsKeptByNavigate: ReadonlySet<DialogSlotId> = new Set<DialogSlotId>([
  "team",
  "salesGoal",
  "legacyPackReview",
  "loss",
]);

/** The dialogs that may hold approved payments: their closing asks the leave guard. */
export const guardedSlots: ReadonlySet<DialogSlotId> = new Set<DialogSlotId>(["sale", "quoteConversion"]);

export function isSlotOpen(slots: DialogSlots, id: DialogSlotId): boolean {
  const value = slots[id];
  return value !== null && value !== false && value !== undefined;
}

/** The slots after a tab change: the kept ones as they were, the rest closed. */
export function slotsAfterNavigate(slots: DialogSlots): DialogSlots {
  const next: Record<string, unknown> = { ...closedDialogSlots };
  for (const id of slotsKeptByNavigate) next[id] = slots[id];
  return next as unknown as DialogSlots;
}
