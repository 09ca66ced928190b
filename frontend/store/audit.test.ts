import { afterAll, describe, expect, it } from "vitest";
import { listAuditLogs } from "../data/audit";
import { insertOperator } from "../data/operators";
import { useFreshDb } from "../data/testing/freshDb";
import { MemoryStorage } from "../testing/memoryStorage";
import { attachRoot, startRoot, type TestRoot } from "../testing/rootHarness";
import { fixture } from "../testing/fixture";

const fresh = useFreshDb();
const roots: TestRoot[] = [];
// The catalogue's seeding is the start-up tests' concern; here it would only cost time.
const noSeed = { seedIfEmpty: async () => undefined };
afterAll(() => roots.forEach((r) => r.detach()));

describe("audit", () => {
  it("keeps an entry audited after ready first, though the audit log's read answers later", async () => {
    await fresh.db.execute("INSERT INTO audit_logs (id, action, description, created_at) VALUES ('old', 'preco', 'antigo', '2020-01-01T00:00:00.000Z')");
    let release!: () => void;
    const gate = new Promise<void>((ok) => (release = ok));
    const root = attachRoot(new MemoryStorage(), { data: { ...noSeed, listAuditLogs: () => gate.then(() => listAuditLogs()) } });
    roots.push(root);
    await root.until((s) => s.ready);
    const audited = root.audit("preco", "Reajuste aplicado em 2 produtos");
    release();
    await audited;
    await root.startup();
    const logs = root.store.get().auditLogs;
    expect(logs.map((a) => a.description)).toEqual(["Reajuste aplicado em 2 produtos", "antigo"]);
    expect(logs[0]).toMatchObject({ action: "preco", operatorName: "Administrador" });
    expect(await fresh.count("audit_logs")).toBe(2);
  });

  it("writes the active operator's name, \"Administrador\" for an empty one, and keeps the newest 100 in memory", async () => {
    await insertOperator({ id: "op-caio", name: "Caio", pin: "x", createdAt: new Date().toISOString(), role: "seller", permissions: [] });
    await insertOperator({ id: "op-vazio", name: "", pin: "y", createdAt: new Date().toISOString(), role: "seller", permissions: [] });
    const root = await startRoot(new MemoryStorage({ "quintavo-active-operator": "op-caio" }), { data: noSeed });
    roots.push(root);
    await root.audit("caixa_aberto", "Caixa aberto com R$ 10,00");
    expect(root.store.get().auditLogs[0].operatorName).toBe("Caio");
    root.store.set({ activeOperatorId: "op-vazio" });
    for (let i = 0; i < 100; i++) await root.audit("sangria", `Sangria ${i}`);
    const logs = root.store.get().auditLogs;
    expect(logs).toHaveLength(100);
    expect(logs[0]).toMatchObject({ description: "Sangria 99", operatorName: "Administrador" });
    expect(logs[99].description).toBe("Sangria 0");
  });

  it("resolves and leaves the list as it was when a trigger refuses the entry", async () => {
    const root = await startRoot(new MemoryStorage(), { data: noSeed });
    roots.push(root);
    const before = root.store.get().auditLogs;
    await fixture("CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'auditoria recusada'); END");
    try {
      await expect(root.audit("preco", "recusado")).resolves.toBeUndefined();
    } finally {
      await fixture("DROP TRIGGER refuse_audit");
    }
    expect(root.store.get().auditLogs).toBe(before);
    expect(root.logged).toEqual([["warn", "Não foi possível gravar a auditoria", expect.objectContaining({ command: "shell:sql.execute", message: expect.stringContaining("auditoria recusada") })]]);
  });
});
