// Row → record: snake_case columns become camelCase keys, with the defaults
// each record gives for empty columns. Columns not listed are not read.
import { parseJson } from "../domain/convert";
import type {
  Bill,
  CancelledSale,
  CashMovement,
  CashSession,
  Customer,
  CustomerPayment,
  IfoodOrder,
  LoyaltyRedemption,
  Lot,
  LotAllocation,
  Movement,
  Operator,
  Product,
  ProductPackage,
  Quote,
  Request,
  Row,
  SalePayment,
  SalesGoal,
  Supplier,
} from "../domain/records";

type Value = any;

/** The stored value, null for NULL. */
function v(row: Row, column: string): Value {
  const value = row[column];
  return value === undefined ? null : value;
}

/** Falsy (NULL, 0, empty text) becomes null. */
function orNull(row: Row, column: string): Value {
  return row[column] || null;
}

/** Falsy becomes empty text. */
function orEmpty(row: Row, column: string): string {
  return (row[column] as string) || "";
}

/** Converted to a number; falsy (or not a number) becomes 0. */
function num0(row: Row, column: string): number {
  return Number(row[column]) || 0;
}

/** NULL stays null, else converted to a number. */
function numOrNull(row: Row, column: string): number | null {
  const value = row[column];
  return value == null ? null : Number(value);
}

/** True for any non-zero value, false for 0 and NULL. */
function nonZero(row: Row, column: string): boolean {
  const value = row[column];
  return value != null && Number(value) !== 0;
}

/** Parsed JSON list; NULL, empty or unparsable text (or JSON that is no list) becomes []. */
function jsonList<T>(row: Row, column: string): T[] {
  const value = parseJson<unknown>(row[column], []);
  return Array.isArray(value) ? (value as T[]) : [];
}

/** Parsed JSON; text that does not parse fails the whole read. */
function jsonStrict(row: Row, column: string): Value {
  return JSON.parse(row[column] as string);
}

export function mapProduct(row: Row): Product {
  return {
    id: v(row, "id"),
    name: v(row, "name"),
    brand: v(row, "brand"),
    categoryId: v(row, "category_id"),
    cost: v(row, "cost"),
    price: v(row, "price"),
    qty: v(row, "qty"),
    unit: v(row, "unit"),
    photo: v(row, "photo"),
    expiryDate: v(row, "expiry_date"),
    barcode: v(row, "barcode"),
    volumeMl: v(row, "volume_ml"),
    minStock: v(row, "min_stock"),
    supplier: v(row, "supplier"),
    promoPrice: v(row, "promo_price"),
    promoStartsAt: v(row, "promo_starts_at"),
    promoEndsAt: v(row, "promo_ends_at"),
    quantityPromoQty: v(row, "quantity_promo_qty"),
    quantityPromoPrice: v(row, "quantity_promo_price"),
    quantityPromoStartsAt: v(row, "quantity_promo_starts_at"),
    quantityPromoEndsAt: v(row, "quantity_promo_ends_at"),
    archived: nonZero(row, "archived"),
    archivedAt: orNull(row, "archived_at"),
  };
}

export function mapPackage(row: Row): ProductPackage {
  return {
    id: v(row, "id"),
    productId: v(row, "product_id"),
    name: v(row, "name"),
    unitsPerPresentation: v(row, "units_per_pack"),
    price: v(row, "price"),
    barcode: v(row, "barcode"),
    active: nonZero(row, "active"),
    promoPrice: v(row, "promo_price"),
    promoStartsAt: v(row, "promo_starts_at"),
    promoEndsAt: v(row, "promo_ends_at"),
  };
}

export function mapLot(row: Row): Lot {
  return {
    id: v(row, "id"),
    productId: v(row, "product_id"),
    qtyReceived: num0(row, "qty_received"),
    qtyRemaining: num0(row, "qty_remaining"),
    cost: num0(row, "cost"),
    expiryDate: orNull(row, "expiry_date"),
    supplier: orNull(row, "supplier"),
    note: orNull(row, "note"),
    receivedAt: v(row, "received_at"),
    createdAt: v(row, "created_at"),
  };
}

export function mapMovement(row: Row): Movement {
  return {
    id: v(row, "id"),
    type: v(row, "type"),
    productId: v(row, "product_id"),
    qty: v(row, "qty"),
    value: v(row, "value"),
    categoria: v(row, "categoria"),
    description: v(row, "description"),
    date: v(row, "date"),
    saleId: v(row, "sale_id"),
    paymentMethod: v(row, "payment_method"),
    customerId: v(row, "customer_id"),
    operatorName: v(row, "operator_name"),
    comboId: v(row, "combo_id"),
    costCenter: v(row, "cost_center"),
    receiptName: v(row, "receipt_name"),
    presentationId: v(row, "presentation_id"),
    presentationName: v(row, "presentation_name"),
    unitsPerPresentation: (row.units_per_presentation as number) || 1,
    presentationQty: v(row, "presentation_qty"),
    baseValue: v(row, "base_value"),
    discountAmount: v(row, "discount_amount"),
    additionAmount: v(row, "addition_amount"),
    lotAllocations: jsonList<LotAllocation>(row, "lot_allocations_json"),
  };
}

export function mapSalePayment(row: Row): SalePayment {
  const value = num0(row, "value");
  return {
    id: v(row, "id"),
    saleId: v(row, "sale_id"),
    method: v(row, "method"),
    value,
    date: v(row, "date"),
    provider: orNull(row, "provider"),
    cardBrand: orNull(row, "card_brand"),
    nsu: orNull(row, "nsu"),
    transactionCode: orNull(row, "transaction_code"),
    installments: numOrNull(row, "installments"),
    grossValue: numOrNull(row, "gross_value") ?? value,
    feeRate: numOrNull(row, "fee_rate"),
    feeValue: numOrNull(row, "fee_value"),
    netValue: numOrNull(row, "net_value") ?? value,
    expectedSettlementAt: orNull(row, "expected_settlement_at"),
    settledAt: orNull(row, "settled_at"),
    reconciliationStatus: (row.reconciliation_status as string) || "pending",
    reconciliationNotes: orNull(row, "reconciliation_notes"),
    dueDate: orNull(row, "due_date"),
  };
}

export function mapCustomer(row: Row): Customer {
  return {
    id: v(row, "id"),
    name: v(row, "name"),
    phone: v(row, "phone"),
    notes: v(row, "notes"),
    createdAt: v(row, "created_at"),
    email: v(row, "email"),
    birthday: v(row, "birthday"),
    tag: v(row, "tag"),
    document: v(row, "document"),
    address: v(row, "address"),
    creditLimit: v(row, "credit_limit"),
  };
}

export function mapCustomerPayment(row: Row): CustomerPayment {
  return {
    id: v(row, "id"),
    customerId: v(row, "customer_id"),
    value: v(row, "value"),
    date: v(row, "date"),
    description: v(row, "description"),
  };
}

export function mapCashSession(row: Row): CashSession {
  return {
    id: v(row, "id"),
    openedAt: v(row, "opened_at"),
    openingAmount: v(row, "opening_amount"),
    closedAt: v(row, "closed_at"),
    countedAmount: v(row, "counted_amount"),
    operator: v(row, "operator"),
    notes: v(row, "notes"),
  };
}

export function mapCashMovement(row: Row): CashMovement {
  return {
    id: v(row, "id"),
    sessionId: v(row, "session_id"),
    type: v(row, "type"),
    value: v(row, "value"),
    description: v(row, "description"),
    date: v(row, "date"),
  };
}

export function mapQuote(row: Row): Quote {
  return {
    id: v(row, "id"),
    customerId: v(row, "customer_id"),
    date: v(row, "date"),
    status: v(row, "status"),
    items: jsonStrict(row, "items_json"),
    notes: v(row, "notes"),
    prospectName: v(row, "prospect_name"),
    prospectPhone: v(row, "prospect_phone"),
    expiryDate: v(row, "expiry_date"),
    followUp: v(row, "follow_up"),
  };
}

export function mapSupplier(row: Row): Supplier {
  return {
    id: v(row, "id"),
    name: v(row, "name"),
    contactName: orEmpty(row, "contact_name"),
    phone: orEmpty(row, "phone"),
    email: orEmpty(row, "email"),
    document: orEmpty(row, "document"),
    address: orEmpty(row, "address"),
    paymentTerms: orEmpty(row, "payment_terms"),
    notes: orEmpty(row, "notes"),
    active: row.active !== 0,
    createdAt: v(row, "created_at"),
    updatedAt: v(row, "updated_at"),
  };
}

export function mapBill(row: Row): Bill {
  return {
    id: v(row, "id"),
    description: v(row, "description"),
    value: v(row, "value"),
    dueDate: v(row, "due_date"),
    status: v(row, "status"),
    paidAt: v(row, "paid_at"),
    createdAt: v(row, "created_at"),
    category: v(row, "category"),
    supplier: v(row, "supplier"),
    recurring: nonZero(row, "recurring"),
    paymentMethod: v(row, "payment_method"),
    notes: v(row, "notes"),
    installments: (row.installments as number) || 1,
    totalInstallments: (row.total_installments as number) || 1,
    reminderDays: (row.reminder_days as number | null) ?? 3,
    attachmentName: v(row, "attachment_name"),
  };
}

export function mapOperator(row: Row): Operator {
  const isOwner = nonZero(row, "is_owner");
  return {
    id: v(row, "id"),
    name: v(row, "name"),
    pin: v(row, "pin"),
    createdAt: v(row, "created_at"),
    commissionPct: v(row, "commission_pct"),
    isOwner,
    password: v(row, "password"),
    role: isOwner ? "admin" : (row.role as string) || "seller",
    permissions: jsonList<string>(row, "permissions_json"),
    phone: orEmpty(row, "phone"),
    active: row.active == null ? true : nonZero(row, "active"),
    discountLimitPct: v(row, "discount_limit_pct"),
    salesTarget: v(row, "sales_target"),
    defaultShift: orEmpty(row, "default_shift"),
    notes: orEmpty(row, "notes"),
    lastAccessAt: orNull(row, "last_access_at"),
  };
}

export function mapLoyaltyRedemption(row: Row): LoyaltyRedemption {
  return {
    id: v(row, "id"),
    customerId: v(row, "customer_id"),
    points: v(row, "points"),
    value: v(row, "value"),
    date: v(row, "date"),
    notes: v(row, "notes"),
  };
}

export function mapSalesGoal(row: Row): SalesGoal {
  return { id: v(row, "id"), yearMonth: v(row, "year_month"), target: v(row, "target") };
}

export function mapCancelledSale(row: Row): CancelledSale {
  return {
    id: v(row, "id"),
    date: v(row, "date"),
    total: v(row, "total"),
    itemCount: v(row, "item_count"),
    operatorName: v(row, "operator_name"),
    reason: orNull(row, "reason"),
  };
}

export function mapRequest(row: Row): Request {
  return {
    id: v(row, "id"),
    productName: v(row, "product_name"),
    customerName: v(row, "customer_name"),
    phone: v(row, "phone"),
    notes: v(row, "notes"),
    status: v(row, "status"),
    createdAt: v(row, "created_at"),
    promisedDate: v(row, "promised_date"),
    priority: (row.priority as string) || "normal",
    assignedTo: v(row, "assigned_to"),
  };
}

export function mapIfoodOrder(row: Row): IfoodOrder {
  return {
    id: v(row, "id"),
    ifoodOrderId: v(row, "ifood_order_id"),
    raw: jsonStrict(row, "raw_json"),
    status: v(row, "status"),
    receivedAt: v(row, "received_at"),
  };
}
