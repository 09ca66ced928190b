// What the root's plain functions work on: its store, the injected local
// storage, the data functions, the toast and the console.
import { insertAuditLog, listAuditLogs } from "../data/audit";
import { listBills } from "../data/bills";
import { listCashMovements, listCashSessions } from "../data/cash";
import { listCategories, listPackages, listProducts } from "../data/catalog";
import { listCombos } from "../data/combos";
import { listCustomerPayments, listCustomers, listLoyaltyRedemptions } from "../data/customers";
import { listDeliveryOrders, loadDeliverySettings } from "../data/delivery";
import { listSalesGoals } from "../data/goals";
import { insertIfoodOrder, listIfoodOrders, moveIfoodOrderStatus } from "../data/ifood";
import { migrateStockToLots, readLotCoverage, type LotCoverage } from "../data/lots";
import {
  listCancelledSales,
  listMovementsSince,
  listSalePaymentsSince,
  readOlderMovements,
  readOlderSalePayments,
} from "../data/movements";
import { listOperators } from "../data/operators";
import { readOlderSums } from "../data/summaries";
import { listQuotes } from "../data/quotes";
import { listRequests } from "../data/requests";
import { seedIfEmpty } from "../data/seed";
import { listSuppliers, syncSupplierNames } from "../data/suppliers";
import type { AppState } from "./state";
import type { Store } from "./store";
import type { Notify } from "./toast";

/** The data functions the root calls; tests replace single ones (a delayed read, a failing one). */
export const dataFunctions = {
  seedIfEmpty: (storage: Storage) => seedIfEmpty(storage),
  listCategories: () => listCategories(),
  listProducts: () => listProducts(),
  listMovementsSince: (since: string) => listMovementsSince(since),
  listCustomers: () => listCustomers(),
  listSalePaymentsSince: (since: string) => listSalePaymentsSince(since),
  listCashSessions: () => listCashSessions(),
  listCombos: () => listCombos(),
  listOperators: () => listOperators(),
  listPackages: () => listPackages(),
  readOlderMovements: (before: string) => readOlderMovements(before),
  readOlderSalePayments: (before: string) => readOlderSalePayments(before),
  readOlderSums: (before: string) => readOlderSums(before),
  readLotCoverage: () => readLotCoverage(),
  migrateStockToLots: (products: Parameters<typeof migrateStockToLots>[0], read?: LotCoverage) => migrateStockToLots(products, undefined, read),
  listCustomerPayments: () => listCustomerPayments(),
  listCashMovements: () => listCashMovements(),
  listQuotes: () => listQuotes(),
  listBills: () => listBills(),
  listSalesGoals: () => listSalesGoals(),
  listCancelledSales: () => listCancelledSales(),
  listLoyaltyRedemptions: () => listLoyaltyRedemptions(),
  listRequests: () => listRequests(),
  listIfoodOrders: () => listIfoodOrders(),
  listAuditLogs: () => listAuditLogs(),
  listDeliveryOrders: () => listDeliveryOrders(),
  loadDeliverySettings: () => loadDeliverySettings(),
  syncSupplierNames: (names: readonly unknown[]) => syncSupplierNames(names),
  listSuppliers: () => listSuppliers(),
  insertAuditLog: (entry: Parameters<typeof insertAuditLog>[0]) => insertAuditLog(entry),
  insertIfoodOrder: (order: Parameters<typeof insertIfoodOrder>[0]) => insertIfoodOrder(order),
  moveIfoodOrderStatus: (ifoodOrderId: string, from: readonly string[], status: string) => moveIfoodOrderStatus(ifoodOrderId, from, status),
};

export type DataFunctions = typeof dataFunctions;

export interface RootContext {
  store: Store<AppState>;
  storage: Storage;
  data: DataFunctions;
  notify: Notify;
  /**
   * Settles when the current start-up run has put its second batch in memory
   * (or ended without it). Whatever reads or patches a list of that batch
   * awaits it first, so the batch never overwrites a newer change.
   */
  secondBatch(): Promise<void>;
  /**
   * Settles when the current run has put the older movements and sale
   * payments in memory (or ended without them). What decides on the whole
   * history (a customer's debt) awaits it first.
   */
  history(): Promise<void>;
  log: Pick<Console, "error" | "warn">;
}
