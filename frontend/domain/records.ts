// The records the application holds in memory, one per table row.

export type Row = Record<string, unknown>;

export interface Category {
  id: string;
  name: string;
  icon: string;
  color: string;
}

export interface Product {
  id: string;
  name: string;
  brand: string;
  categoryId: string;
  cost: number;
  price: number;
  qty: number;
  unit: string;
  photo: string | null;
  expiryDate: string | null;
  barcode: string | null;
  volumeMl: number | null;
  minStock: number | null;
  supplier: string | null;
  promoPrice: number | null;
  promoStartsAt: string | null;
  promoEndsAt: string | null;
  quantityPromoQty: number | null;
  quantityPromoPrice: number | null;
  quantityPromoStartsAt: string | null;
  quantityPromoEndsAt: string | null;
  archived: boolean;
  archivedAt: string | null;
  /** Filled in memory by the application root. */
  packages?: ProductPackage[];
}

export interface ProductPackage {
  id: string;
  productId: string;
  name: string;
  unitsPerPresentation: number;
  price: number | null;
  barcode: string | null;
  active: boolean;
  promoPrice: number | null;
  promoStartsAt: string | null;
  promoEndsAt: string | null;
}

export interface Lot {
  id: string;
  productId: string;
  qtyReceived: number;
  qtyRemaining: number;
  cost: number;
  expiryDate: string | null;
  supplier: string | null;
  note: string | null;
  receivedAt: string;
  createdAt: string;
}

export interface LotAllocation {
  lotId: string;
  qty: number;
  expiryDate: string | null;
}

export type MovementType = "saida" | "entrada" | "ajuste" | "perda" | "despesa";

export interface Movement {
  id: string;
  type: MovementType | string;
  productId: string | null;
  qty: number | null;
  value: number;
  categoria: string | null;
  description: string | null;
  date: string;
  saleId: string | null;
  paymentMethod: string | null;
  customerId: string | null;
  operatorName: string | null;
  comboId: string | null;
  costCenter: string | null;
  receiptName: string | null;
  presentationId: string | null;
  presentationName: string | null;
  unitsPerPresentation: number;
  presentationQty: number | null;
  baseValue: number | null;
  discountAmount: number | null;
  additionAmount: number | null;
  lotAllocations: LotAllocation[];
}

/** A movement with every field it does not name empty: one unit per presentation, no lot drawn. */
export function emptyMovement({ id, type, date, ...fields }: Pick<Movement, "id" | "type" | "date"> & Partial<Movement>): Movement {
  return {
    id,
    type,
    productId: null,
    qty: null,
    value: 0,
    categoria: null,
    description: null,
    date,
    saleId: null,
    paymentMethod: null,
    customerId: null,
    operatorName: null,
    comboId: null,
    costCenter: null,
    receiptName: null,
    presentationId: null,
    presentationName: null,
    unitsPerPresentation: 1,
    presentationQty: null,
    baseValue: null,
    discountAmount: null,
    additionAmount: null,
    lotAllocations: [],
    ...fields,
  };
}

export interface SalePayment {
  id: string;
  saleId: string;
  method: string;
  value: number;
  date: string;
  provider: string | null;
  cardBrand: string | null;
  nsu: string | null;
  transactionCode: string | null;
  installments: number | null;
  grossValue: number;
  feeRate: number | null;
  feeValue: number | null;
  netValue: number;
  expectedSettlementAt: string | null;
  settledAt: string | null;
  reconciliationStatus: string;
  reconciliationNotes: string | null;
  dueDate: string | null;
}

/** A sale payment as the point of sale hands it over, with a terminal's own keys. */
export type SalePaymentInput = Partial<SalePayment> & {
  terminal?: string | null;
  brand?: string | null;
  transactionId?: string | null;
  idempotencyKey?: string | null;
};

type ReceivableFigure = "installments" | "grossValue" | "feeRate" | "feeValue" | "netValue";

/** A card payment as the reconciliation sends it: an emptied figure is "", worked out when written. */
export type ReceivableUpdate = Omit<SalePaymentInput, ReceivableFigure> & { [K in ReceivableFigure]?: number | "" | null };

export interface Customer {
  id: string;
  name: string;
  phone: string | null;
  notes: string | null;
  createdAt: string;
  email: string | null;
  birthday: string | null;
  tag: string | null;
  document: string | null;
  address: string | null;
  creditLimit: number | null;
}

export interface CustomerPayment {
  id: string;
  customerId: string;
  value: number;
  date: string;
  description: string | null;
}

export interface CashSession {
  id: string;
  openedAt: string;
  openingAmount: number;
  closedAt: string | null;
  countedAmount: number | null;
  operator: string | null;
  notes: string | null;
}

export interface CashMovement {
  id: string;
  sessionId: string;
  type: "sangria" | "suprimento" | string;
  value: number;
  description: string | null;
  date: string;
}

export interface QuoteItem {
  productId: string;
  qty: number;
  price: number;
}

export interface Quote {
  id: string;
  customerId: string | null;
  date: string;
  status: string;
  items: QuoteItem[];
  notes: string | null;
  prospectName: string | null;
  prospectPhone: string | null;
  expiryDate: string | null;
  followUp: string | null;
}

export interface Supplier {
  id: string;
  name: string;
  contactName: string;
  phone: string;
  email: string;
  document: string;
  address: string;
  paymentTerms: string;
  notes: string;
  active: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface Bill {
  id: string;
  description: string;
  value: number;
  dueDate: string;
  status: string;
  paidAt: string | null;
  createdAt: string;
  category: string | null;
  supplier: string | null;
  recurring: boolean;
  paymentMethod: string | null;
  notes: string | null;
  installments: number;
  totalInstallments: number;
  reminderDays: number;
  attachmentName: string | null;
}

export interface ComboItem {
  productId: string;
  qty: number;
}

export interface Combo {
  id: string;
  name: string;
  price: number;
  createdAt: string;
  items: ComboItem[];
}

export type Role = "seller" | "cashier" | "manager" | "admin";

export interface Operator {
  id: string;
  name: string;
  pin: string;
  createdAt: string;
  commissionPct: number | null;
  isOwner: boolean;
  password: string | null;
  role: Role | string;
  permissions: string[];
  phone: string;
  active: boolean;
  discountLimitPct: number | null;
  salesTarget: number | null;
  defaultShift: string;
  notes: string;
  lastAccessAt: string | null;
}

export interface LoyaltyRedemption {
  id: string;
  customerId: string;
  points: number;
  value: number | null;
  date: string;
  notes: string | null;
}

export interface SalesGoal {
  id: string;
  yearMonth: string;
  target: number;
}

export interface CancelledSale {
  id: string;
  date: string;
  total: number;
  itemCount: number;
  operatorName: string | null;
  reason: string | null;
}

export interface Request {
  id: string;
  productName: string;
  customerName: string | null;
  phone: string | null;
  notes: string | null;
  status: string;
  createdAt: string;
  promisedDate: string | null;
  priority: string;
  assignedTo: string | null;
}

export interface IfoodOrder {
  id: string;
  ifoodOrderId: string;
  raw: unknown;
  status: string;
  receivedAt: string;
}

export interface AuditLog {
  id: string;
  action: string;
  description: string;
  operatorName: string | null;
  createdAt: string;
}

/** A row of `product_price_history`, as stored. */
export interface PriceHistoryRow {
  id: string;
  product_id: string;
  cost: number;
  price: number;
  margin: number;
  source: string | null;
  changed_at: string;
}

/** A row of `product_package_price_history`, as stored. */
export interface PackagePriceHistoryRow {
  id: string;
  package_id: string;
  price: number | null;
  promo_price: number | null;
  promo_starts_at: string | null;
  promo_ends_at: string | null;
  changed_at: string;
}
