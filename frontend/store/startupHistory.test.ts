// Start-up in two reads of the history against the real host: the recent 60
// days before the screens, the older rows behind them.
import { afterEach, describe, expect, it } from "vitest";
import { insertProduct } from "../data/catalog";
import { insertCustomer } from "../data/customers";
import { insertLot } from "../data/lots";
import { insertMovement, insertSalePayment, listMovements, listSalePayments, readOlderMovements, readOlderSalePayments } from "../data/movements";
import { salesHistory, type Sale } from "../domain/derived/salesHistory";
import { useFreshDb } from "../data/testing/freshDb";
import type { SaleRequest } from "../domain/cart";
import { recentHistoryStart } from "../domain/history";
import { actionsFor } from "../testing/actionHarness";
import { attachRoot, type TestRoot } from "../testing/rootHarness";
import { emptyShop } from "./actions/testing/shop";
import type { RootDependencies } from "./root";

const fresh = useFreshDb();
const roots: TestRoot[] = [];
afterEach(() => {
  while (roots.length) roots.pop()!.detach();
});

const daysAgo = (days: number) => new Date(Date.now() - days * 86_400_000).toISOString();

/** A read held until `release`, noting the instant it was asked for. */
function held<T>(read: (before: string) => Promise<T>) {
  let release!: () => void;
  const gate = new Promise<void>((ok) => (release = ok));
  const asked: string[] = [];
  return {
    read: (before: string) => {
      asked.push(before);
      return gate.then(() => read(before));
    },
    release: () => release(),
    asked,
  };
}

/** A shop with one beer, and Ana, who owes 80,00 of a sale 90 days old against a limit of 100,00. */
async function shopWithHistory(): Promise<void> {
  await emptyShop(fresh.db);
  await insertProduct({ id: "beer", name: "Lata", brand: "Brava", categoryId: "long_neck", cost: 3, price: 10, qty: 50, unit: "un" });
  await insertLot({ id: "beer-lote", productId: "beer", qty: 50, cost: 3 });
  await insertCustomer({ id: "ana", name: "Ana", creditLimit: 100, createdAt: daysAgo(400) });
  const sale = async (id: string, date: string, value: number, method: string) => {
    await insertMovement({ id: `${id}-1`, type: "saida", productId: "beer", qty: value / 10, value, date, saleId: id, customerId: "ana" });
    await insertSalePayment({ id: `${id}-p`, saleId: id, method, value, date });
  };
  await sale("old", daysAgo(90), 80, "fiado");
  await sale("recent", daysAgo(5), 20, "dinheiro");
}

function start(deps: Partial<RootDependencies> = {}): TestRoot {
  const root = attachRoot(undefined, { ...deps, data: { seedIfEmpty: async () => undefined, ...deps.data } });
  roots.push(root);
  return root;
}

const ids = (rows: readonly { id: string }[]) => rows.map((r) => r.id).sort();

describe("start-up with the older history read behind the screens", () => {
  it("shows the recent history first, sells meanwhile, and merges the older rows once, keeping the new sale", async () => {
    await shopWithHistory();
    const movements = held(readOlderMovements);
    const payments = held(readOlderSalePayments);
    const backups: string[] = [];
    const root = start({
      data: { readOlderMovements: movements.read, readOlderSalePayments: payments.read },
      backups: {
        autoBackupIfDue: async () => {
          backups.push("auto");
          return false;
        },
        backupToCloudFolder: async () => null,
      },
    });
    await root.until((s) => s.ready);
    await root.ctx.secondBatch();
    const cut = new Date(recentHistoryStart(Date.now())).toISOString();
    expect(movements.asked).toEqual([cut]);
    expect(payments.asked).toEqual([cut]);
    let s = root.store.get();
    expect(s.historyLoaded).toBe(false);
    expect(ids(s.movements)).toEqual(["recent-1"]);
    expect(ids(s.salePayments)).toEqual(["recent-p"]);
    expect(backups).toEqual([]);

    // A cash sale does not wait for the history.
    const { actions } = actionsFor(root);
    const register = actions.registerSale as unknown as (request: SaleRequest) => Promise<string | undefined>;
    const sold = (await register({ cart: [{ productId: "beer", qty: 1 }], payments: [{ method: "dinheiro", value: 10 }] }))!;
    expect(root.store.get().movements.filter((m) => m.saleId === sold)).toHaveLength(1);

    // Nor a store-credit sale, once the summaries are in: Ana's debt is 80,00 only with the older sale counted.
    await root.until((state) => state.olderSums !== null);
    const onCredit = (qty: number) => register({ cart: [{ productId: "beer", qty }], payments: [{ method: "fiado", value: 10 * qty }], customerId: "ana" });
    await expect(onCredit(3)).rejects.toThrow("Limite de fiado de Ana excedido. Disponível: R$\u00a020,00.");
    expect(root.store.get().historyLoaded).toBe(false);

    movements.release();
    payments.release();
    await root.startup();
    s = root.store.get();
    expect(s.historyLoaded).toBe(true);
    expect(s.dbError).toBe("");
    expect(ids(s.movements)).toEqual(["old-1", "recent-1", ...s.movements.filter((m) => m.saleId === sold).map((m) => m.id)].sort());
    expect(ids(s.salePayments)).toEqual([...ids(s.salePayments.filter((p) => p.saleId === sold)), "old-p", "recent-p"].sort());
    expect(s.movements.length).toBe(new Set(s.movements.map((m) => m.id)).size);
    expect(backups).toEqual(["auto"]);
  });

  it("without the summaries, decides a store-credit sale once the older rows are in", async () => {
    await shopWithHistory();
    const movements = held(readOlderMovements);
    const payments = held(readOlderSalePayments);
    const root = start({
      data: { readOlderMovements: movements.read, readOlderSalePayments: payments.read, readOlderSums: () => Promise.reject("resumos ilegíveis") },
    });
    await root.until((s) => s.ready);
    await root.ctx.secondBatch();
    const { actions } = actionsFor(root);
    const register = actions.registerSale as unknown as (request: SaleRequest) => Promise<string | undefined>;
    const onCredit = register({ cart: [{ productId: "beer", qty: 3 }], payments: [{ method: "fiado", value: 30 }], customerId: "ana" });
    // Refused only with the older sale in memory.
    const refusedWith = onCredit.then(
      () => null,
      (failure: Error) => [failure.message, root.store.get().historyLoaded],
    );
    movements.release();
    payments.release();
    await root.startup();
    expect(await refusedWith).toEqual(["Limite de fiado de Ana excedido. Disponível: R$\u00a020,00.", true]);
    expect(root.store.get().olderSums).toBeNull();
    expect(root.logged).toEqual([["warn", "Não foi possível ler os resumos do histórico", "resumos ilegíveis"]]);
  });

  it("cancels a sale older than memory holds yet, as the sales list read it from the database", async () => {
    await shopWithHistory();
    const movements = held(readOlderMovements);
    const payments = held(readOlderSalePayments);
    const root = start({ data: { readOlderMovements: movements.read, readOlderSalePayments: payments.read } });
    await root.until((s) => s.ready);
    await root.ctx.secondBatch();
    const { actions } = actionsFor(root);
    const cancel = actions.cancelSale as unknown as (sale: Sale) => Promise<boolean>;
    const old = salesHistory(await listMovements(), await listSalePayments()).find((sale) => sale.id === "old")!;
    expect(root.store.get().historyLoaded).toBe(false);
    expect(await cancel(old)).toBe(true);
    expect(await fresh.count("movements", "sale_id = 'old'")).toBe(0);
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'beer'")).toEqual({ qty: 58 });
    // Pressed again from the same list: the transaction finds it gone, and its stock comes back once.
    expect(await cancel(old)).toBe(false);
    expect(await fresh.count("cancelled_sales")).toBe(1);
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'beer'")).toEqual({ qty: 58 });
    movements.release();
    payments.release();
    await root.startup();
    expect(ids(root.store.get().movements)).toEqual(["recent-1"]);
  });

  it("shows a failed read of the older history as a failed start-up, and reads it again on retry", async () => {
    await shopWithHistory();
    let fail = true;
    const root = start({
      data: { readOlderSalePayments: (before: string) => (fail ? Promise.reject("disco ilegível") : readOlderSalePayments(before)) },
    });
    await root.startup();
    expect(root.store.get()).toMatchObject({ ready: false, historyLoaded: false, dbError: "disco ilegível" });
    expect(root.logged).toEqual([["error", "Falha ao iniciar o banco de dados", "disco ilegível"]]);
    fail = false;
    root.retry();
    await root.startup();
    const s = root.store.get();
    expect(s).toMatchObject({ ready: true, historyLoaded: true, dbError: "" });
    expect(ids(s.movements)).toEqual(["old-1", "recent-1"]);
    expect(ids(s.salePayments)).toEqual(["old-p", "recent-p"]);
  });
});
