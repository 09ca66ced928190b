import { afterAll, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { MemoryStorage } from "../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../testing/rootHarness";
import { syncSuppliers } from "./syncSuppliers";

const fresh = useFreshDb();
const roots: TestRoot[] = [];
afterAll(() => roots.forEach((r) => r.detach()));
const noSeed = { seedIfEmpty: async () => undefined };

describe("syncSuppliers", () => {
  it("adds a new name once, whatever its case and accents, and reads the list again", async () => {
    const root = await startRoot(new MemoryStorage(), { data: noSeed });
    roots.push(root);
    await syncSuppliers(root, ["  Distribuidora Sul ", "", null]);
    await syncSuppliers(root, ["DISTRIBUIDORA  sul"]);
    expect(root.store.get().suppliers.map((s) => s.name)).toEqual(["Distribuidora Sul"]);
    expect(await fresh.count("suppliers")).toBe(1);
    expect(root.logged).toEqual([]);
  });

  it("resolves and only warns when the write fails, leaving the list as it was", async () => {
    const root = await startRoot(new MemoryStorage(), {
      data: { ...noSeed, syncSupplierNames: async () => Promise.reject("disco cheio") },
    });
    roots.push(root);
    const before = root.store.get().suppliers;
    await expect(syncSuppliers(root, ["Bebidas Norte"])).resolves.toBeUndefined();
    expect(root.store.get().suppliers).toBe(before);
    expect(root.logged.at(-1)).toEqual(["warn", "Não foi possível sincronizar fornecedores", "disco cheio"]);
  });
});
