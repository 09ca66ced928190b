// The start-up sequence: seed, the nine tables that gate the screens (of the
// movements and sale payments the recent history only), the lots, then the
// twelve tables that may fail alone, the suppliers and the toasts, and behind
// them the older history.
import { daysToExpiry, daysUntil } from "../domain/dates";
import { checkOlderRows, prepareOlderHistory, prepareRecentSales, recentReadStart, withOlderRows } from "../domain/history";
import { nextTask } from "../domain/tasks";
import type { ProductPackage } from "../domain/records";
import type { OlderSums } from "../domain/derived/olderSums";
import { seedCategories } from "../data/seed";
import { errorText, unknownFailureText } from "../host/errors";
import type { RootContext } from "./context";
import { readText } from "../host/storage";
import { tourDoneKey } from "./preferences";
import { countText } from "../domain/money";

/** A named instant of start-up in the page's performance timeline (read by the start-up benchmark). */
function mark(name: string): void {
  globalThis.performance?.mark?.(name);
}

async function settled<T>(read: () => Promise<T>): Promise<{ ok: true; value: T } | { ok: false }> {
  try {
    return { ok: true, value: await read() };
  } catch {
    return { ok: false };
  }
}

const startupFailureText = "Falha ao iniciar o banco de dados";

/**
 * The movements and sale payments older than `before`, read while the screens
 * are up, checked against what memory holds and grouped for the indexes in
 * slices, then set in one update after it (a sale made meanwhile stays). What
 * the indexes did not take in the render of that update is let go. A failed
 * read is a failed start-up.
 */
async function loadOlderHistory(ctx: RootContext, before: string): Promise<void> {
  const { store, data, log } = ctx;
  try {
    const [read, readPayments] = await Promise.all([data.readOlderMovements(before), data.readOlderSalePayments(before)]);
    const movements = await checkOlderRows(store.get().movements, read);
    const salePayments = await checkOlderRows(store.get().salePayments, readPayments);
    const release = await prepareOlderHistory(movements.rows, salePayments.rows);
    store.set((s) => ({
      movements: withOlderRows(s.movements, movements),
      salePayments: withOlderRows(s.salePayments, salePayments),
      historyLoaded: true,
      // The rows themselves now answer what the summaries stood in for.
      olderSums: null,
    }));
    mark("quintavo:history");
    await nextTask();
    release();
  } catch (failure) {
    log.error(startupFailureText, failure);
    store.set({ dbError: errorText(failure, unknownFailureText), ready: false });
  }
}

/**
 * One run of the sequence. `secondBatchDone` is called once the second batch
 * is in memory, `historyDone` once the older history is, each also when the
 * run ends without reaching it. The run never rejects: a failure before the
 * screens are shown, or of the older history, lands in `dbError`.
 */
export async function runStartup(ctx: RootContext, secondBatchDone: () => void, historyDone: () => void = () => undefined): Promise<void> {
  const { store, data, storage, notify, log } = ctx;
  store.set({ dbError: "", historyLoaded: false, olderSums: null });
  const since = recentReadStart(Date.now());
  let first;
  let summaries: Promise<OlderSums | null> = Promise.resolve(null);
  try {
    await data.seedIfEmpty(storage);
    // The lots are read beside the tables (the longest read is the recent movements), then checked against the products.
    const batch = Promise.all([
        data.listCategories(),
        data.listProducts(),
        data.listMovementsSince(since),
        data.listCustomers(),
        data.listSalePaymentsSince(since),
        data.listCashSessions(),
        data.listCombos(),
        data.listOperators(),
        data.listPackages(),
        data.readLotCoverage(),
      ]);
    // The summaries of the rows before `since`, asked for behind the tables and not waited for by the screens.
    summaries = data.readOlderSums(since).catch((failure) => {
      log.warn("Não foi possível ler os resumos do histórico", failure);
      return null;
    });
    const [categories, products, movements, customers, salePayments, cashSessions, combos, operators, packages, coverage] = await batch;
    // The recent sales are made for the first draw's index while the lots are checked.
    const [{ lots, quantities }] = await Promise.all([data.migrateStockToLots(products, coverage), prepareRecentSales(movements, salePayments)]);
    const byProduct = new Map<string, ProductPackage[]>();
    for (const p of packages) {
      const group = byProduct.get(p.productId);
      if (group) group.push(p);
      else byProduct.set(p.productId, [p]);
    }
    first = {
      categories,
      // Quantities read beside the lots, when the lots were checked again: a sale made meanwhile shows in both.
      products: products.map((p) => ({ ...p, ...(quantities?.has(p.id) ? { qty: quantities.get(p.id)! } : {}), packages: byProduct.get(p.id) ?? [] })),
      lots,
      movements,
      customers,
      salePayments,
      cashSessions,
      combos,
      operators,
    };
  } catch (failure) {
    log.error(startupFailureText, failure);
    store.set({ dbError: errorText(failure, unknownFailureText) });
    secondBatchDone();
    historyDone();
    return;
  }

  let history: Promise<void> = Promise.resolve();
  try {
    store.set({ ...first, categories: first.categories.length ? first.categories : seedCategories, ready: true });
    mark("quintavo:ready");
    history = loadOlderHistory(ctx, since).finally(historyDone);
    if (readText(storage, tourDoneKey) == null) store.set({ tourPending: true });
    const expiring = first.products.filter((p) => daysToExpiry(p.expiryDate) !== null).length;
    if (expiring !== 0) notify(countText(expiring, "produto vencendo", "produtos vencendo"));

    const [customerPayments, cashMovements, quotes, bills, salesGoals, cancelledSales, loyaltyRedemptions, requests, ifoodOrders, auditLogs, deliveryOrders, deliverySettings] =
      await Promise.all([
        settled(data.listCustomerPayments),
        settled(data.listCashMovements),
        settled(data.listQuotes),
        settled(data.listBills),
        settled(data.listSalesGoals),
        settled(data.listCancelledSales),
        settled(data.listLoyaltyRedemptions),
        settled(data.listRequests),
        settled(data.listIfoodOrders),
        settled(data.listAuditLogs),
        settled(data.listDeliveryOrders),
        settled(data.loadDeliverySettings),
      ]);
    const list = <T,>(read: { ok: true; value: T[] } | { ok: false }): T[] => (read.ok ? read.value : []);
    const billList = list(bills);
    store.set({
      customerPayments: list(customerPayments),
      cashMovements: list(cashMovements),
      quotes: list(quotes),
      bills: billList,
    });

    try {
      await data.syncSupplierNames([...first.products.map((p) => p.supplier), ...billList.map((b) => b.supplier)]);
      store.set({ suppliers: await data.listSuppliers() });
    } catch (failure) {
      log.warn("Não foi possível carregar a central de fornecedores", failure);
    }

    store.set({
      salesGoals: list(salesGoals),
      cancelledSales: list(cancelledSales),
      loyaltyRedemptions: list(loyaltyRedemptions),
      requests: list(requests),
      ifoodOrders: list(ifoodOrders),
      auditLogs: list(auditLogs),
      deliveryOrders: list(deliveryOrders),
      ...(deliverySettings.ok
        ? { deliverySettings: deliverySettings.value, deliverySettingsLoaded: true, deliverySettingsFailed: false }
        : { deliverySettingsFailed: true }),
    });
    mark("quintavo:second-batch");
    secondBatchDone();

    const due = billList.filter((b) => b.status === "aberta" && daysUntil(b.dueDate) <= 3).length;
    if (due !== 0) notify(countText(due, "conta a pagar vencendo", "contas a pagar vencendo"));

    // Until the older rows are in, the whole history's figures add the summaries to the rows in memory (and to the customers' payments, read above).
    const olderSums = await summaries;
    if (olderSums && !store.get().historyLoaded) {
      store.set({ olderSums });
      mark("quintavo:summaries");
    }
  } finally {
    secondBatchDone();
    await history;
    historyDone();
  }
}
