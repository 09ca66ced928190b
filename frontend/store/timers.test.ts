// The root's timers under faked time, with every host call replaced (faked
// timers would stall the bridge's HTTP).
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultDeliverySettings } from "../domain/delivery";
import type { Operator } from "../domain/records";
import { MemoryStorage } from "../testing/memoryStorage";
import type { DataFunctions } from "./context";
import { createAppRoot, type AppRoot } from "./root";
import { toastDurationMs } from "./toast";

function stubData(operators: Partial<Operator>[] = []): Partial<DataFunctions> {
  const none = async () => [];
  return {
    seedIfEmpty: async () => undefined,
    listCategories: none,
    listProducts: none,
    listMovementsSince: none,
    listCustomers: none,
    listSalePaymentsSince: none,
    readOlderMovements: none,
    readOlderSalePayments: none,
    listCashSessions: none,
    listCombos: none,
    listOperators: async () => operators as Operator[],
    listPackages: none,
    readLotCoverage: async () => ({ tracked: new Map(), lots: [] }),
    migrateStockToLots: async () => ({ lots: [], migrated: 0 }),
    listCustomerPayments: none,
    listCashMovements: none,
    listQuotes: none,
    listBills: none,
    listSalesGoals: none,
    listCancelledSales: none,
    listLoyaltyRedemptions: none,
    listRequests: none,
    listIfoodOrders: none,
    listAuditLogs: none,
    listDeliveryOrders: none,
    loadDeliverySettings: async () => defaultDeliverySettings(),
    syncSupplierNames: async () => undefined,
    listSuppliers: none,
  };
}

interface Harness {
  root: AppRoot;
  reports: [string, string | null | undefined][];
  backups: string[];
  /** What the root wrote to the console. */
  logged: unknown[][];
  page: EventTarget;
  detach(): void;
  /** Lets the start-up run reach `ready` (its awaits are on resolved promises). */
  settle(): Promise<void>;
}

function harness(opts: { storage?: MemoryStorage; operators?: Partial<Operator>[]; due?: boolean; fail?: "auto" | "cloud" } = {}): Harness {
  const reports: [string, string | null | undefined][] = [];
  const backups: string[] = [];
  const logged: unknown[][] = [];
  const page = new EventTarget();
  const root = createAppRoot({
    storage: opts.storage ?? new MemoryStorage(),
    data: stubData(opts.operators),
    reportActivity: async (event, label) => void reports.push([event, label]),
    backups: {
      autoBackupIfDue: async () => {
        backups.push("auto");
        if (opts.fail === "auto") throw new Error("Sem espaço no disco");
        return opts.due ?? true;
      },
      backupToCloudFolder: async (folder) => {
        backups.push(`cloud:${folder}`);
        if (opts.fail === "cloud") throw new Error("Pasta da nuvem indisponível");
      },
    },
    ifood: {
      getIfoodIntegration: async () => ({ enabled: false }),
      pollIfoodEvents: async () => [],
      getIfoodOrderDetails: async () => null,
      acknowledgeIfoodEvents: async () => undefined,
    },
    page,
    log: { error: (...args: unknown[]) => void logged.push(args), warn: (...args: unknown[]) => void logged.push(args) },
  });
  return {
    root,
    reports,
    backups,
    logged,
    page,
    detach: () => undefined,
    async settle() {
      for (let i = 0; i < 20; i++) await Promise.resolve();
      await root.startup();
      for (let i = 0; i < 20; i++) await Promise.resolve();
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("usage reports", () => {
  it("reports app_open before ready, then presence, every 5 minutes with the starting label, and app_open every 24 hours", async () => {
    const h = harness({ storage: new MemoryStorage({ "quintavo-active-operator": "o1" }), operators: [{ id: "o1", name: "Caio" }] });
    const detach = h.root.attach();
    expect(h.reports).toEqual([["app_open", undefined]]);
    await h.settle();
    expect(h.root.store.get().ready).toBe(true);
    expect(h.reports).toEqual([["app_open", undefined], ["operator_active", "Caio"]]);
    h.reports.length = 0;
    await vi.advanceTimersByTimeAsync(300_000);
    expect(h.reports).toEqual([["operator_active", "Caio"]]);
    h.reports.length = 0;
    await vi.advanceTimersByTimeAsync(86_400_000 - 300_000);
    expect(h.reports.filter(([e]) => e === "app_open")).toHaveLength(1);
    expect(h.reports.filter(([e]) => e === "operator_active")).toHaveLength(287);
    detach();
    h.reports.length = 0;
    await vi.advanceTimersByTimeAsync(86_400_000);
    expect(h.reports).toEqual([]);
  });

  it("reports at once when the operator changes or is renamed, and sends app_close on pagehide with the current label", async () => {
    const h = harness({ operators: [{ id: "o1", name: "Caio" }, { id: "o2", name: "Ana" }] });
    const detach = h.root.attach();
    await h.settle();
    expect(h.reports.at(-1)).toEqual(["heartbeat", null]);
    h.root.store.set({ activeOperatorId: "o2" });
    expect(h.reports.at(-1)).toEqual(["operator_active", "Ana"]);
    h.root.store.set((s) => ({ operators: s.operators.map((o) => (o.id === "o2" ? { ...o, name: "Ana Paula" } : o)) }));
    expect(h.reports.at(-1)).toEqual(["operator_active", "Ana Paula"]);
    h.reports.length = 0;
    h.root.store.set({ period: "30d" }); // nothing of the operator changed
    expect(h.reports).toEqual([]);
    await vi.advanceTimersByTimeAsync(299_999);
    expect(h.reports).toEqual([]); // the rename started a fresh period
    h.page.dispatchEvent(new Event("pagehide"));
    expect(h.reports).toEqual([["app_close", "Ana Paula"]]);
    h.root.store.set({ activeOperatorId: "" });
    expect(h.reports.at(-1)).toEqual(["heartbeat", null]);
    h.reports.length = 0;
    h.page.dispatchEvent(new Event("pagehide"));
    expect(h.reports).toEqual([["app_close", null]]);
    detach();
    h.reports.length = 0;
    h.page.dispatchEvent(new Event("pagehide"));
    expect(h.reports).toEqual([]);
  });

  it("sends nothing but app_open while the data is not in memory", async () => {
    const h = harness();
    h.root.ctx.data.listProducts = () => new Promise(() => undefined);
    const detach = h.root.attach();
    await vi.advanceTimersByTimeAsync(600_000);
    h.page.dispatchEvent(new Event("pagehide"));
    expect(h.reports).toEqual([["app_open", undefined]]);
    detach();
  });

  it("runs start-up and app_open once when strict mode attaches the root twice", async () => {
    const h = harness();
    let seeds = 0;
    h.root.ctx.data.seedIfEmpty = async () => void (seeds += 1);
    h.root.attach()();
    const detach = h.root.attach();
    await h.settle();
    expect(seeds).toBe(1);
    expect(h.root.store.get().ready).toBe(true);
    expect(h.reports.filter(([e]) => e === "app_open")).toHaveLength(1);
    expect(h.reports.filter(([e]) => e === "heartbeat")).toHaveLength(1);
    expect(h.backups).toEqual(["auto"]);
    detach();
  });
});

describe("due backup", () => {
  it("copies to the cloud folder after a due backup, and checks again whenever the folder changes", async () => {
    const h = harness({ storage: new MemoryStorage({ "quintavo-cloud-backup-folder": "/nuvem" }) });
    const detach = h.root.attach();
    await h.settle();
    expect(h.backups).toEqual(["auto", "cloud:/nuvem"]);
    h.root.store.set({ cloudBackupFolder: "" });
    await h.settle();
    expect(h.backups).toEqual(["auto", "cloud:/nuvem", "auto"]);
    h.root.store.set({ cloudBackupFolder: "/outra" });
    await h.settle();
    expect(h.backups).toEqual(["auto", "cloud:/nuvem", "auto", "auto", "cloud:/outra"]);
    detach();
  });

  it("makes no cloud copy when no backup was due", async () => {
    const h = harness({ storage: new MemoryStorage({ "quintavo-cloud-backup-folder": "/nuvem" }), due: false });
    const detach = h.root.attach();
    await h.settle();
    expect(h.backups).toEqual(["auto"]);
    detach();
  });

  it.each([
    ["auto", ["auto"], ["auto", "auto"]],
    ["cloud", ["auto", "cloud:/nuvem"], ["auto", "cloud:/nuvem", "auto", "cloud:/outra"]],
  ] as const)("drops a failed %s copy silently, and copies again when the folder changes", async (fail, first, after) => {
    const h = harness({ storage: new MemoryStorage({ "quintavo-cloud-backup-folder": "/nuvem" }), fail });
    const detach = h.root.attach();
    await h.settle();
    expect(h.backups).toEqual(first);
    expect(h.root.store.get().toast).toBeNull();
    expect(h.logged).toEqual([]);
    h.root.store.set({ cloudBackupFolder: "/outra" });
    await h.settle();
    expect(h.backups).toEqual(after);
    expect(h.root.store.get().toast).toBeNull();
    expect(h.logged).toEqual([]);
    detach();
  });
});

describe("toast", () => {
  it("replaces the first toast at once and clears the second 2,400 ms after it was shown", async () => {
    const h = harness();
    h.root.notify("primeiro");
    await vi.advanceTimersByTimeAsync(2000);
    h.root.notify("segundo", "error");
    expect(h.root.store.get().toast).toMatchObject({ msg: "segundo", type: "error" });
    await vi.advanceTimersByTimeAsync(toastDurationMs - 1);
    expect(h.root.store.get().toast?.msg).toBe("segundo");
    await vi.advanceTimersByTimeAsync(1);
    expect(h.root.store.get().toast).toBeNull();
  });

  it("gives two toasts of the same millisecond different ids, and \"success\" by default", () => {
    const h = harness();
    h.root.notify("a");
    const first = h.root.store.get().toast!;
    h.root.notify("b");
    expect(first.type).toBe("success");
    expect(h.root.store.get().toast!.id).toBeGreaterThan(first.id);
  });
});
