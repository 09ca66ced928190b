import { afterEach, describe, expect, it } from "vitest";
import { insertBill } from "../data/bills";
import { insertProduct, setProductArchived } from "../data/catalog";
import { useFreshDb } from "../data/testing/freshDb";
import { MemoryStorage } from "../testing/memoryStorage";
import { startRoot, type TestRoot } from "../testing/rootHarness";

const fresh = useFreshDb();
const roots: TestRoot[] = [];
afterEach(() => {
  while (roots.length) roots.pop()!.detach();
});

async function start(storage: MemoryStorage, deps: Parameters<typeof startRoot>[1] = {}): Promise<TestRoot> {
  const root = await startRoot(storage, deps);
  roots.push(root);
  return root;
}

function dayFromToday(days: number): string {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

// The steps of one installation, in order: each case starts the program again on the same database.
describe("start-up on one installation", () => {
  const storage = new MemoryStorage();

  it("seeds a new database, shows its screens and ends with no toast", async () => {
    const root = await start(storage);
    const s = root.store.get();
    expect(s.ready).toBe(true);
    expect(s.dbError).toBe("");
    expect(s.categories).toHaveLength(23);
    expect(s.categories.slice(0, 5).map((c) => c.id)).toEqual(["fardo_cerveja", "refrigerante_2l", "energetico_2l", "long_neck", "fardo_agua"]);
    expect(s.products).toHaveLength(409);
    expect(s.products.every((p) => Array.isArray(p.packages))).toBe(true);
    expect(await fresh.count("products")).toBe(409);
    expect(root.toasts).toEqual([]);
    expect(s.tourPending).toBe(true);
    expect(storage.getItem("quintavo-seed-version")).toBe("4");
    expect(storage.getItem("quintavo-category-fix-version")).toBeNull();
  });

  it("writes no seed rows on the second start and moves the 14 long-neck beers", async () => {
    const longNecksBefore = await fresh.count("products", "category_id = 'long_neck'");
    const root = await start(storage);
    expect(await fresh.count("products")).toBe(409);
    expect(await fresh.count("categories")).toBe(23);
    expect(await fresh.count("products", "category_id = 'long_neck'")).toBe(longNecksBefore + 14);
    expect(root.store.get().products.filter((p) => p.categoryId === "long_neck")).toHaveLength(longNecksBefore + 14);
    expect(storage.getItem("quintavo-category-fix-version")).toBe("2");
  });

  it("tops up from seed version 3 with exactly the missing catalogue ids", async () => {
    const missing = (await fresh.rows<{ id: string }>("SELECT id FROM products ORDER BY id LIMIT 10 OFFSET 100")).map((r) => r.id);
    await fresh.db.execute(`DELETE FROM products WHERE id IN (${missing.map((_, i) => `$${i + 1}`).join(",")})`, missing);
    const before = (await fresh.rows<{ id: string }>("SELECT id FROM products")).map((r) => r.id);
    storage.setItem("quintavo-seed-version", "3");
    await start(storage);
    const after = (await fresh.rows<{ id: string }>("SELECT id FROM products")).map((r) => r.id);
    expect(after.filter((id) => !before.includes(id)).sort()).toEqual([...missing].sort());
    expect(after).toHaveLength(409);
    expect(storage.getItem("quintavo-seed-version")).toBe("4");
  });

  it("announces an archived product near expiry, then replaces it with the bills due in 3 days", async () => {
    await insertProduct({ id: "venc", name: "Vinho Velho", brand: "Casa", categoryId: "vinhos", cost: 0, price: 0, qty: 0, unit: "un", expiryDate: dayFromToday(10) });
    await setProductArchived("venc");
    const expiryOnly = await start(storage);
    expect(expiryOnly.store.get().toast?.msg).toBe("1 produto vencendo");

    const bill = (id: string, dueDate: string, status = "aberta") =>
      insertBill({ id, description: id, value: 10, dueDate, status, createdAt: new Date().toISOString(), installments: 1, totalInstallments: 1, reminderDays: 3 });
    await bill("b3", dayFromToday(3));
    await bill("b4", dayFromToday(4));
    await bill("late", dayFromToday(-2));
    await bill("paid", dayFromToday(1), "paga");
    const root = await startRoot(storage);
    roots.push(root);
    // The expiry toast came first and was replaced at once by the bills' toast.
    expect(root.toasts).toEqual(["1 produto vencendo", "2 contas a pagar vencendo"]);
    expect(root.store.get().toast?.msg).toBe("2 contas a pagar vencendo");
    expect(root.store.get().bills).toHaveLength(4);
  });
});

describe("start-up failures", () => {
  it.each([
    ["an empty text", ""],
    ["null", null],
    ["an error without a message", new Error("")],
  ])("shows \"Falha desconhecida\" for %s, and the loading screen again on retry", async (_, failure) => {
    let fail = true;
    const root = await start(new MemoryStorage(), {
      data: { listProducts: () => (fail ? Promise.reject(failure) : import("../data/catalog").then((m) => m.listProducts())) },
    });
    expect(root.store.get()).toMatchObject({ ready: false, dbError: "Falha desconhecida" });
    expect(root.logged).toEqual([["error", "Falha ao iniciar o banco de dados", failure]]);
    fail = false;
    root.retry();
    expect(root.store.get().dbError).toBe("");
    await root.startup();
    expect(root.store.get()).toMatchObject({ ready: true, dbError: "" });
  });

  it("shows the bridge's own text", async () => {
    const root = await start(new MemoryStorage(), { data: { listCustomers: () => Promise.reject("disco cheio") } });
    expect(root.store.get().dbError).toBe("disco cheio");
  });

  it("leaves a failed second-batch list empty, the delivery settings at their defaults, and warns of the suppliers", async () => {
    const root = await start(new MemoryStorage({ "quintavo-tour-done": "1" }), {
      data: {
        listBills: () => Promise.reject("sem contas"),
        loadDeliverySettings: () => Promise.reject("sem ajustes"),
        listSuppliers: () => Promise.reject("sem fornecedores"),
      },
    });
    const s = root.store.get();
    expect(s.ready).toBe(true);
    expect(s.bills).toEqual([]);
    expect(s.tourPending).toBe(false);
    expect(s.deliverySettings).toMatchObject({ enabled: false, preparationMinutes: 30, paymentMethods: ["Pix", "Dinheiro", "Cartão na entrega"], operation: {} });
    expect(s).toMatchObject({ deliverySettingsLoaded: false, deliverySettingsFailed: true });
    expect(root.logged).toEqual([["warn", "Não foi possível carregar a central de fornecedores", "sem fornecedores"]]);
  });
});
