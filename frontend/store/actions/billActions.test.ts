process.env.TZ = "America/Sao_Paulo";
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { insertBill } from "../../data/bills";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import type { Bill } from "../../domain/records";
import { saveFailedText } from "./actionRoot";
import { detachFinanceRoots, emptyTables, refuseWrites, startFinanceRoot } from "./testing/financeRoot";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);
beforeEach(async () => {
  await emptyTables(fresh, ["bills", "movements", "audit_logs", "suppliers", "operators"]);
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2025-01-20T15:00:00.000Z"));
});
afterEach(() => void vi.useRealTimers());

const form = (fields: Record<string, unknown> = {}) => ({
  description: "Aluguel",
  value: 100,
  dueDate: "2025-01-31",
  category: "Aluguel",
  supplier: "",
  recurring: false,
  paymentMethod: "pix",
  notes: "",
  installments: 1,
  reminderDays: 3,
  attachmentName: "",
  ...fields,
});

const storedBills = () =>
  fresh.rows<{ description: string; value: number; due_date: string; installments: number; total_installments: number }>(
    "SELECT description, value, due_date, installments, total_installments, status, reminder_days FROM bills ORDER BY due_date, installments",
  );

describe("createBill", () => {
  it.each([
    // value, instalments given, first due day, values, due days
    [100, 3, "2025-01-31", [33.33, 33.33, 33.34], ["2025-01-31", "2025-03-03", "2025-03-31"]],
    [10, 3, "2025-03-01", [3.33, 3.33, 3.34], ["2025-03-01", "2025-04-01", "2025-05-01"]],
    [100, 2, "2024-01-31", [50, 50], ["2024-01-31", "2024-03-02"]],
    [0.1, 3, "2025-05-10", [0.03, 0.03, 0.04], ["2025-05-10", "2025-06-10", "2025-07-10"]],
    [80, 0, "2025-02-28", [80], ["2025-02-28"]],
    [80, "abc", "2025-02-28", [80], ["2025-02-28"]],
  ])("%s in %s from %s", async (value, installments, dueDate, values, dues) => {
    const { act, root, frameCalls, notices } = await startFinanceRoot();
    await act.createBill(form({ value, installments, dueDate }));
    const n = values.length;
    const rows = await storedBills();
    expect(rows.map((r) => r.value)).toEqual(values);
    expect(rows.map((r) => r.due_date)).toEqual(dues);
    expect(rows.map((r) => r.description)).toEqual(
      n > 1 ? values.map((_, i) => `Aluguel (${i + 1}/${n})`) : ["Aluguel"],
    );
    expect(rows.map((r) => [r.installments, r.total_installments])).toEqual(values.map((_, i) => [i + 1, n]));
    expect(root.store.get().bills.map((b) => [b.description, b.value, b.dueDate])).toEqual(
      rows.map((r) => [r.description, r.value, r.due_date]),
    );
    expect(notices).toEqual([[n > 1 ? `${n} parcelas cadastradas` : "Conta cadastrada", "success"]]);
    expect((await fresh.row<{ description: string }>("SELECT description FROM audit_logs WHERE action = 'conta_criada'")).description).toBe(
      `Aluguel · ${new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value)}${n > 1 ? ` em ${n} parcelas` : ""}`,
    );
    expect(frameCalls).toEqual([["closeDialog", "bill"]]);
  });

  it("refuses a bill without description, value above zero or due day, writing nothing", async () => {
    const { act, notices } = await startFinanceRoot();
    for (const fields of [{ description: "  " }, { value: 0 }, { value: "x" }, { dueDate: "" }]) await act.createBill(form(fields));
    expect(await fresh.count("bills")).toBe(0);
    expect(notices.map(([, type]) => type)).toEqual(["error", "error", "error", "error"]);
  });

  it("adds the supplier typed on the bill to the supplier list", async () => {
    const { act, root } = await startFinanceRoot();
    await act.createBill(form({ supplier: "Imobiliária Centro" }));
    expect(root.store.get().suppliers.map((s) => s.name)).toEqual(["Imobiliária Centro"]);
  });

  it("writes no instalment when the third one is refused: every table as before, memory untouched, one error notice", async () => {
    const { act, root, notices, frameCalls } = await startFinanceRoot();
    const drop = await refuseWrites("bills", "NEW.description LIKE '%(3/3)'");
    try {
      const before = await snapshot(fresh.db);
      const billsBefore = root.store.get().bills;
      await expect(act.createBill(form({ installments: 3 }))).rejects.toThrow("recusado pelo gatilho de teste");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().bills).toBe(billsBefore);
      expect(notices).toEqual([[saveFailedText, "error"]]);
      expect(frameCalls).toEqual([]);
    } finally {
      await drop();
    }
  });
});

describe("payBill", () => {
  async function pay(act: Record<string, (...args: any[]) => Promise<any>>, bills: () => Bill[], description: string) {
    await act.payBill(bills().find((b) => b.description === description));
  }

  it("of a recurring split bill creates the next bill only after the last instalment, without its number", async () => {
    const { act, root, notices } = await startFinanceRoot();
    await act.createBill(form({ installments: 3, recurring: true, category: "", reminderDays: 7 }));
    const bills = () => root.store.get().bills;
    await pay(act, bills, "Aluguel (1/3)");
    await pay(act, bills, "Aluguel (2/3)");
    expect(await fresh.count("bills")).toBe(3);
    await pay(act, bills, "Aluguel (3/3)");
    const rows = await storedBills();
    expect(rows.map((r) => [r.description, r.value, r.due_date, r.installments, r.total_installments])).toEqual([
      ["Aluguel (1/3)", 33.33, "2025-01-31", 1, 3],
      ["Aluguel (2/3)", 33.33, "2025-03-03", 2, 3],
      ["Aluguel (3/3)", 33.34, "2025-03-31", 3, 3],
      ["Aluguel", 33.34, "2025-05-01", 1, 1],
    ]);
    expect(await fresh.rows("SELECT status, reminder_days, recurring FROM bills WHERE description = 'Aluguel'")).toEqual([
      { status: "aberta", reminder_days: 3, recurring: 1 },
    ]);
    expect(await fresh.rows("SELECT categoria, description, value FROM movements WHERE type = 'despesa' ORDER BY description")).toEqual([
      { categoria: "Contas a pagar", description: "Aluguel (1/3)", value: 33.33 },
      { categoria: "Contas a pagar", description: "Aluguel (2/3)", value: 33.33 },
      { categoria: "Contas a pagar", description: "Aluguel (3/3)", value: 33.34 },
    ]);
    expect(notices.slice(1).map(([msg]) => msg)).toEqual([
      "Conta paga e lançada nas despesas",
      "Conta paga e lançada nas despesas",
      "Conta paga · próxima recorrência criada para 01/05/2025",
    ]);
    expect(bills().map((b) => [b.description, b.status])).toEqual([
      ["Aluguel (1/3)", "paga"],
      ["Aluguel (2/3)", "paga"],
      ["Aluguel (3/3)", "paga"],
      ["Aluguel", "aberta"],
    ]);
    expect(root.store.get().movements.filter((m) => m.type === "despesa")).toHaveLength(3);
  });

  it("of a recurring bill due on 1 March creates the one due on 1 April", async () => {
    const { act, root, notices } = await startFinanceRoot();
    await act.createBill(form({ dueDate: "2025-03-01", recurring: true, reminderDays: 10, attachmentName: "boleto.pdf" }));
    await act.payBill(root.store.get().bills[0]);
    expect(await fresh.rows("SELECT due_date, reminder_days, attachment_name, category FROM bills WHERE status = 'aberta'")).toEqual([
      { due_date: "2025-04-01", reminder_days: 3, attachment_name: null, category: "Aluguel" },
    ]);
    expect(notices.at(-1)).toEqual(["Conta paga · próxima recorrência criada para 01/04/2025", "success"]);
  });

  it("pays once when pressed twice, and never pays a paid bill again", async () => {
    const { act, root } = await startFinanceRoot();
    await act.createBill(form({ recurring: true }));
    const bill = root.store.get().bills[0];
    await Promise.all([act.payBill(bill), act.payBill(bill)]);
    await act.payBill(bill); // the screen's stale copy still says "aberta"
    expect(await fresh.count("movements", "type = 'despesa'")).toBe(1);
    expect(await fresh.count("bills")).toBe(2);
    expect(await fresh.count("audit_logs", "action = 'conta_paga'")).toBe(1);
  });

  it("writes nothing when the expense is refused", async () => {
    const { act, root, notices } = await startFinanceRoot();
    await act.createBill(form({ recurring: true }));
    const drop = await refuseWrites("movements");
    try {
      const before = await snapshot(fresh.db);
      const state = root.store.get();
      await expect(act.payBill(state.bills[0])).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().bills).toBe(state.bills);
      expect(root.store.get().movements).toBe(state.movements);
      expect(notices.at(-1)).toEqual([saveFailedText, "error"]);
    } finally {
      await drop();
    }
  });
});

describe("editBill and removeBill", () => {
  it("edit keeps status, payment and instalment numbers, and sorts by the new due day", async () => {
    const { act, root } = await startFinanceRoot();
    await act.createBill(form({ installments: 2 }));
    const [first] = root.store.get().bills;
    await act.payBill(first);
    await act.editBill(first.id, form({ description: "Aluguel loja", value: 60, dueDate: "2025-12-01", reminderDays: "" }));
    expect(await fresh.row("SELECT description, value, due_date, status, installments, total_installments, reminder_days FROM bills WHERE id = $1", [first.id])).toEqual({
      description: "Aluguel loja", value: 60, due_date: "2025-12-01", status: "paga", installments: 1, total_installments: 2, reminder_days: 3,
    });
    expect(root.store.get().bills.map((b) => b.dueDate)).toEqual(["2025-03-03", "2025-12-01"]);
    expect(root.store.get().bills[1]).toMatchObject({ status: "paga", installments: 1, description: "Aluguel loja" });
  });

  it("remove deletes the bill, keeps its expense and audits its value", async () => {
    const { act, root } = await startFinanceRoot();
    await act.createBill(form());
    const [bill] = root.store.get().bills;
    await act.payBill(bill);
    await act.removeBill(bill.id);
    await act.removeBill("nao-existe");
    expect(await fresh.count("bills")).toBe(0);
    expect(await fresh.count("movements", "type = 'despesa'")).toBe(1);
    expect(root.store.get().bills).toEqual([]);
    expect((await fresh.rows<{ description: string }>("SELECT description FROM audit_logs WHERE action = 'conta_removida' ORDER BY created_at, rowid")).map((r) => r.description)).toEqual([
      "Aluguel removida · R$\u00a0100,00",
      "Conta removida",
    ]);
  });

  it("bills written by an older version count as instalment 1 of 1", async () => {
    await insertBill({ id: "antiga", description: "Luz", value: 90, dueDate: "2025-02-10", status: "aberta", createdAt: "2024-01-01T00:00:00.000Z", recurring: true });
    await fresh.db.execute("UPDATE bills SET installments = NULL, total_installments = NULL WHERE id = 'antiga'");
    const { act, root } = await startFinanceRoot();
    await act.payBill(root.store.get().bills[0]);
    expect(await fresh.rows("SELECT description, due_date FROM bills WHERE status = 'aberta'")).toEqual([{ description: "Luz", due_date: "2025-03-10" }]);
  });
});
