process.env.TZ = "America/Sao_Paulo";
import { mkdtempSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { insertSalePayment } from "../../data/movements";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { getAppInfo } from "../../host/files";
import { saveFailedText } from "./actionRoot";
import { cashAlreadyOpenText } from "./cashActions";
import { detachFinanceRoots, emptyTables, refuseWrites, startFinanceRoot } from "./testing/financeRoot";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);
const T0 = Date.parse("2025-03-10T13:00:00.000Z");
const at = (ms: number) => vi.setSystemTime(new Date(T0 + ms));
beforeEach(async () => {
  await emptyTables(fresh, ["cash_sessions", "cash_movements", "sale_payments", "audit_logs"]);
  vi.useFakeTimers({ toFake: ["Date"] });
  at(0);
});
afterEach(() => void vi.useRealTimers());

const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);

async function cashPayment(id: string, value: number, ms: number, method = "dinheiro") {
  await insertSalePayment({ id, saleId: `venda-${id}`, method, value, date: new Date(T0 + ms).toISOString() });
}

describe("cash session", () => {
  it.each([
    // counted, reason, note written on the session, audit suffix
    [135, "faltou troco", `Fechamento com diferença (${brl(-5)}): faltou troco`, " · faltou troco"],
    [150, "  sobra de troco ", `Fechamento com diferença (+${brl(10)}): sobra de troco`, " · sobra de troco"],
    [140, "contado duas vezes", null, ""],
    [140.004, "arredondamento", null, ""],
    [120, "   ", null, ""],
  ])("opened with 100, +50 cash sales, +20 deposit, −30 withdrawal, counted %s", async (counted, reason, note, suffix) => {
    // Paid one second before the opening and after the close: neither counts. Other methods never do.
    await cashPayment("antes", 999, -1000);
    await cashPayment("pix", 70, 60_000, "pix");
    await cashPayment("a", 30, 60_000);
    await cashPayment("b", 20, 3_600_000);
    await cashPayment("depois", 999, 7_200_001);
    const { act, root, notices, frameCalls } = await startFinanceRoot();
    await act.openCash(100, " Ana ");
    at(600_000);
    await act.registerCashMovement("suprimento", 20, "troco");
    await act.registerCashMovement("sangria", 30, "");
    at(7_200_000);
    const session = root.store.get().cashSessions[0];
    expect(root.store.get().cashMovements.map((m) => m.sessionId)).toEqual([session.id, session.id]);
    await act.closeCash(counted, reason);
    expect(await fresh.row("SELECT operator, opening_amount, counted_amount, closed_at, notes FROM cash_sessions")).toEqual({
      operator: "Ana",
      opening_amount: 100,
      counted_amount: counted,
      closed_at: new Date(T0 + 7_200_000).toISOString(),
      notes: note,
    });
    expect(root.store.get().cashSessions[0]).toMatchObject({ countedAmount: counted, notes: note, closedAt: new Date(T0 + 7_200_000).toISOString() });
    expect(await fresh.rows("SELECT action, description FROM audit_logs ORDER BY rowid")).toEqual([
      { action: "caixa_aberto", description: `Caixa aberto com ${brl(100)}` },
      { action: "suprimento", description: `Suprimento de ${brl(20)} · troco` },
      { action: "sangria", description: `Sangria de ${brl(30)}` },
      { action: "caixa_fechado", description: `Caixa fechado com contagem de ${brl(counted)}${suffix}` },
    ]);
    expect(notices.map(([msg]) => msg)).toEqual(["Caixa aberto", "Suprimento registrado", "Sangria registrada", "Caixa fechado"]);
    expect(frameCalls).toEqual([
      ["closeDialog", "openCash"],
      ["closeDialog", "cashMovement"],
      ["closeDialog", "cashMovement"],
      ["closeDialog", "closeCash"],
    ]);
  });

  it("takes the difference on the stored payments and movements, not on what memory holds", async () => {
    const { act, root } = await startFinanceRoot();
    await act.openCash(100, "");
    at(60_000);
    // Another window's cash sale and withdrawal, stored but never in this window's memory.
    await cashPayment("outra-janela", 40, 60_000);
    const session = root.store.get().cashSessions[0];
    await fresh.db.execute("INSERT INTO cash_movements (id, session_id, type, value, description, date) VALUES ('s2', $1, 'sangria', 15, NULL, $2)", [
      session.id,
      new Date(T0 + 60_000).toISOString(),
    ]);
    expect(root.store.get().salePayments).toEqual([]);
    at(120_000);
    await act.closeCash(125, "conferido");
    expect(await fresh.row("SELECT counted_amount, notes FROM cash_sessions")).toEqual({ counted_amount: 125, notes: null });
    await act.openCash(100, "");
    await cashPayment("mais-uma", 10, 130_000);
    at(180_000);
    await act.closeCash(100, "faltou");
    expect((await fresh.rows<{ notes: string | null }>("SELECT notes FROM cash_sessions ORDER BY opened_at")).map((r) => r.notes)).toEqual([
      null,
      `Fechamento com diferença (${brl(-10)}): faltou`,
    ]);
  });

  it("appends the difference note to notes the session already has", async () => {
    const { act, root } = await startFinanceRoot();
    await act.openCash(50, "");
    await fresh.db.execute("UPDATE cash_sessions SET notes = 'troca de turno'");
    root.store.set((s) => ({ cashSessions: s.cashSessions.map((c) => ({ ...c, notes: "troca de turno" })) }));
    await act.closeCash(40, "nota rasgada");
    const expected = `troca de turno\nFechamento com diferença (${brl(-10)}): nota rasgada`;
    expect((await fresh.row<{ notes: string }>("SELECT notes FROM cash_sessions")).notes).toBe(expected);
    expect(root.store.get().cashSessions[0].notes).toBe(expected);
  });

  it("refuses a second opening, and writes one session when opened twice at once", async () => {
    const { act, notices } = await startFinanceRoot();
    await Promise.all([act.openCash(100, "Ana"), act.openCash(100, "Ana")]);
    expect(await fresh.count("cash_sessions")).toBe(1);
    await act.openCash(80, "Bia");
    expect(await fresh.count("cash_sessions")).toBe(1);
    expect(notices).toEqual([
      ["Caixa aberto", "success"],
      [cashAlreadyOpenText, "error"],
    ]);
  });

  it("closes once when the close is pressed twice at once", async () => {
    const { act } = await startFinanceRoot();
    await act.openCash(100, "");
    await Promise.all([act.closeCash(100, ""), act.closeCash(90, "diferença")]);
    expect(await fresh.rows("SELECT counted_amount, notes FROM cash_sessions")).toEqual([{ counted_amount: 100, notes: null }]);
    expect(await fresh.count("audit_logs", "action = 'caixa_fechado'")).toBe(1);
  });

  it.each([
    ["a withdrawal without an open session", async (act: any) => act.registerCashMovement("sangria", 10, "")],
    ["a close without an open session", async (act: any) => act.closeCash(10, "")],
    ["a deposit of 0", async (act: any) => (await act.openCash(10, ""), act.registerCashMovement("suprimento", 0, ""))],
    ["a movement of another type", async (act: any) => (await act.openCash(10, ""), act.registerCashMovement("estorno", 5, ""))],
  ])("%s writes nothing and shows nothing", async (_name, work) => {
    const { act, notices } = await startFinanceRoot();
    await work(act);
    expect(await fresh.count("cash_movements")).toBe(0);
    expect(await fresh.count("cash_sessions", "closed_at IS NOT NULL")).toBe(0);
    expect(notices.filter(([msg]) => msg !== "Caixa aberto")).toEqual([]);
  });

  it("refuses an opening amount that is not a number of 0 or more", async () => {
    const { act, notices } = await startFinanceRoot();
    await act.openCash(Number.NaN, "");
    await act.openCash(-5, "");
    expect(await fresh.count("cash_sessions")).toBe(0);
    expect(notices.map(([, type]) => type)).toEqual(["error", "error"]);
  });

  it("leaves the session open and memory unpatched when the close is refused", async () => {
    const { act, root, notices } = await startFinanceRoot();
    await act.openCash(100, "");
    const drop = await refuseWrites("cash_sessions", "NEW.closed_at IS NOT NULL", "UPDATE");
    try {
      const before = await snapshot(fresh.db);
      const sessions = root.store.get().cashSessions;
      await expect(act.closeCash(90, "falta")).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().cashSessions).toBe(sessions);
      expect(notices.slice(1)).toEqual([[saveFailedText, "error"]]);
    } finally {
      await drop();
    }
  });
});

describe("copies after the close", () => {
  async function eventually(test: () => Promise<boolean>): Promise<void> {
    for (let i = 0; i < 100; i++) {
      if (await test()) return;
      await new Promise((ok) => setTimeout(ok, 50));
    }
    throw new Error("a cópia não apareceu");
  }

  it("makes an automatic copy and one in the cloud folder, without waiting for them", async () => {
    const cloud = mkdtempSync(join(tmpdir(), "quintavo-nuvem-"));
    const { act } = await startFinanceRoot({ "quintavo-cloud-backup-folder": cloud });
    const copiesBefore = (await getAppInfo()).autoBackupCount;
    await act.openCash(10, "");
    await act.closeCash(10, "");
    await eventually(async () => readdirSync(cloud).some((name) => name.startsWith("Quintavo-nuvem-")));
    expect((await getAppInfo()).autoBackupCount).toBe(copiesBefore + 1);
  });

  it("drops a failed copy silently", async () => {
    const { act, root, notices } = await startFinanceRoot({ "quintavo-cloud-backup-folder": join(tmpdir(), "quintavo-nao-existe", "pasta") });
    const copiesBefore = (await getAppInfo()).autoBackupCount;
    await act.openCash(10, "");
    await act.closeCash(10, "");
    await eventually(async () => (await getAppInfo()).autoBackupCount > copiesBefore);
    await new Promise((ok) => setTimeout(ok, 200));
    expect(notices.map(([msg]) => msg)).toEqual(["Caixa aberto", "Caixa fechado"]);
    expect(root.logged).toEqual([]);
  });
});
