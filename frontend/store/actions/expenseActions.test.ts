process.env.TZ = "America/Sao_Paulo";
import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { insertMovement } from "../../data/movements";
import { insertOperator } from "../../data/operators";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { saveFailedText } from "./actionRoot";
import { detachFinanceRoots, emptyTables, refuseWrites, startFinanceRoot } from "./testing/financeRoot";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);
beforeEach(() => emptyTables(fresh, ["movements", "audit_logs", "operators"]));

const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const audits = async () => (await fresh.rows<{ description: string }>("SELECT description FROM audit_logs ORDER BY rowid")).map((r) => r.description);

describe("expenses", () => {
  it("are entered, edited and removed, each audited under its label", async () => {
    await insertOperator({ id: "op", name: "Caio", pin: "x", createdAt: "2025-01-01T00:00:00.000Z", role: "admin", permissions: [] });
    const { act, root, notices, frameCalls } = await startFinanceRoot({ "quintavo-active-operator": "op" });
    await act.createExpense({ categoria: "Energia", description: "", value: 180.5, date: "2025-03-05T15:00:00.000Z", costCenter: "", receiptName: "conta.pdf" });
    const [expense] = root.store.get().movements;
    expect(await fresh.row("SELECT type, categoria, description, value, date, cost_center, receipt_name, operator_name FROM movements")).toEqual({
      type: "despesa", categoria: "Energia", description: null, value: 180.5, date: "2025-03-05T15:00:00.000Z",
      cost_center: null, receipt_name: "conta.pdf", operator_name: "Caio",
    });
    expect(expense).toMatchObject({ type: "despesa", categoria: "Energia", operatorName: "Caio", unitsPerPresentation: 1, lotAllocations: [] });

    await act.editExpense(expense.id, { categoria: "Energia", description: "Luz de março", value: 190, date: "2025-03-06T15:00:00.000Z", costCenter: "Loja", receiptName: "" });
    expect(await fresh.row("SELECT description, value, date, cost_center, receipt_name FROM movements")).toEqual({
      description: "Luz de março", value: 190, date: "2025-03-06T15:00:00.000Z", cost_center: "Loja", receipt_name: null,
    });
    expect(root.store.get().movements[0]).toMatchObject({ description: "Luz de março", value: 190, costCenter: "Loja", receiptName: null });

    await act.removeExpense(expense.id);
    expect(await fresh.count("movements")).toBe(0);
    expect(root.store.get().movements).toEqual([]);
    expect(await audits()).toEqual([
      `Energia · ${brl(180.5)}`,
      `Luz de março atualizada · ${brl(190)}`,
      `Luz de março removida · ${brl(190)}`,
    ]);
    expect(notices.map(([msg]) => msg)).toEqual(["Despesa lançada", "Despesa atualizada", "Despesa removida"]);
    expect(frameCalls).toEqual([["closeDialog", "expense"], ["closeDialog", "expense"]]);
  });

  it.each([0, -5, Number.NaN, ""])("of value %j write nothing and show nothing", async (value) => {
    const { act, notices } = await startFinanceRoot();
    await act.createExpense({ categoria: "Outros", value });
    expect(await fresh.count("movements")).toBe(0);
    expect(notices).toEqual([]);
  });

  it("without a date is dated now; a sale line is never removed as an expense", async () => {
    await insertMovement({ id: "linha", type: "saida", productId: "p", qty: 1, value: 10, date: "2025-01-01T12:00:00.000Z", saleId: "v" });
    const { act, root } = await startFinanceRoot();
    const before = Date.now();
    await act.createExpense({ categoria: "Outros", value: 5 });
    expect(Date.parse(root.store.get().movements[0].date)).toBeGreaterThanOrEqual(before);
    await act.removeExpense("linha");
    expect(await fresh.count("movements", "id = 'linha'")).toBe(1);
  });

  it("a refused edit leaves the expense as it was, with one error notice", async () => {
    const { act, root, notices } = await startFinanceRoot();
    await act.createExpense({ categoria: "Outros", description: "Café", value: 12 });
    const drop = await refuseWrites("movements", "1", "UPDATE");
    try {
      const before = await snapshot(fresh.db);
      const movements = root.store.get().movements;
      await expect(act.editExpense(movements[0].id, { categoria: "Outros", value: 13 })).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().movements).toBe(movements);
      expect(notices.slice(1)).toEqual([[saveFailedText, "error"]]);
    } finally {
      await drop();
    }
  });
});
