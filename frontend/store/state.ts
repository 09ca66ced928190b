// Everything the application root holds: the shop's tables in memory, the
// preferences, the start-up state and the interface state.
import { defaultDeliverySettings, type DeliveryOrder, type DeliverySettings } from "../domain/delivery";
import type {
  AuditLog,
  Bill,
  CancelledSale,
  CashMovement,
  CashSession,
  Category,
  Combo,
  Customer,
  CustomerPayment,
  IfoodOrder,
  Lot,
  LoyaltyRedemption,
  Movement,
  Operator,
  Product,
  Quote,
  Request,
  SalePayment,
  SalesGoal,
  Supplier,
} from "../domain/records";
import type { OlderSums } from "../domain/derived/olderSums";
import { readPreferences, type Preferences } from "./preferences";
import type { Toast } from "./toast";

export type Period = "hoje" | "7d" | "30d" | "tudo" | "custom";

/** The update check's state; the settings screen defines its other statuses. */
export interface UpdateState {
  status: string;
  [field: string]: unknown;
}

/**
 * The tables read by the first batch of start-up: they gate the screens. Of
 * the movements and sale payments, only the recent history at first; the
 * older rows join them when `historyLoaded` turns true.
 */
export interface FirstBatch {
  categories: Category[];
  products: Product[];
  lots: Lot[];
  movements: Movement[];
  customers: Customer[];
  salePayments: SalePayment[];
  cashSessions: CashSession[];
  combos: Combo[];
  operators: Operator[];
}

/** The tables read by the second batch: each is empty until it answers, and when it fails. */
export interface SecondBatch {
  customerPayments: CustomerPayment[];
  cashMovements: CashMovement[];
  quotes: Quote[];
  bills: Bill[];
  salesGoals: SalesGoal[];
  cancelledSales: CancelledSale[];
  loyaltyRedemptions: LoyaltyRedemption[];
  requests: Request[];
  ifoodOrders: IfoodOrder[];
  auditLogs: AuditLog[];
  deliveryOrders: DeliveryOrder[];
}

export interface AppState extends FirstBatch, SecondBatch, Preferences {
  suppliers: Supplier[];
  deliverySettings: DeliverySettings;
  /** True once `loadDeliverySettings` answered; nothing saves settings that never loaded. */
  deliverySettingsLoaded: boolean;
  /** True when the last read of the delivery settings failed. */
  deliverySettingsFailed: boolean;

  ready: boolean;
  /** True once the movements and sale payments older than the recent history are in memory too. */
  historyLoaded: boolean;
  /** The summaries of the rows older than those start-up read: they stand in for those rows until they are in; null until read, or when the read failed. */
  olderSums: OlderSums | null;
  dbError: string;
  retryCount: number;

  period: Period;
  customFrom: string;
  customTo: string;
  stockSearch: string;
  stockCategoryFilter: string;
  updateState: UpdateState;
  ifoodConfirmingId: string | null;
  tourStep: number | null;
  tourPending: boolean;
  releaseNotesOpen: boolean;
  toast: Toast | null;
}

export function initialState(storage: Storage, now: Date = new Date()): AppState {
  return {
    categories: [],
    products: [],
    lots: [],
    movements: [],
    customers: [],
    salePayments: [],
    cashSessions: [],
    combos: [],
    operators: [],
    customerPayments: [],
    cashMovements: [],
    quotes: [],
    bills: [],
    salesGoals: [],
    cancelledSales: [],
    loyaltyRedemptions: [],
    requests: [],
    ifoodOrders: [],
    auditLogs: [],
    deliveryOrders: [],
    suppliers: [],
    deliverySettings: defaultDeliverySettings(),
    deliverySettingsLoaded: false,
    deliverySettingsFailed: false,
    ready: false,
    historyLoaded: false,
    olderSums: null,
    dbError: "",
    retryCount: 0,
    period: "7d",
    customFrom: "",
    customTo: "",
    stockSearch: "",
    stockCategoryFilter: "all",
    updateState: { status: "idle" },
    ifoodConfirmingId: null,
    tourStep: null,
    tourPending: false,
    releaseNotesOpen: false,
    toast: null,
    ...readPreferences(storage, now),
  };
}

/**
 * The operator of `operators` whose id is the stored active id, or null. An
 * inactive operator is signed out: null, though the id stays stored, so that
 * reactivating the operator restores the sign-in.
 */
export function activeOperatorOf(state: { operators: readonly Operator[]; activeOperatorId: string }): Operator | null {
  if (!state.activeOperatorId) return null;
  const operator = state.operators.find((o) => o.id === state.activeOperatorId);
  return operator && operator.active !== false ? operator : null;
}
