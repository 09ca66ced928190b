process.env.TZ = "America/Sao_Paulo";
import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { insertCustomer, insertCustomerPayment } from "../../data/customers";
import { insertMovement, insertSalePayment } from "../../data/movements";
import { insertProduct } from "../../data/catalog";
import { insertLot } from "../../data/lots";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { customerLoyalty } from "../../domain/derived/customerLoyalty";
import { buildCustomerIndex, customerStats } from "../../domain/derived/customerStats";
import type { AppState } from "../state";
import { saveFailedText } from "./actionRoot";
import { customerNameRequiredText, debtorQuestion, noOpenDrawerText } from "./customerActions";
import { insertCashSession } from "../../data/cash";
import { cashExpectedForSessionScan, openCashSession } from "../../domain/derived/cashRegister";
import { detachFinanceRoots, emptyTables, refuseWrites, startFinanceRoot } from "./testing/financeRoot";
import { attachRoot } from "../../testing/rootHarness";
import { actionsFor } from "../../testing/actionHarness";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);
beforeEach(() =>
  emptyTables(fresh, [
    "customers", "customer_payments", "loyalty_redemptions", "movements", "sale_payments", "audit_logs", "cash_movements", "cash_sessions", "products", "product_lots",
  ]),
);

const brl = (value: number) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const stats = (s: AppState, id: string) => customerStats(buildCustomerIndex(s.movements, s.salePayments, s.customerPayments), id);
const loyalty = (s: AppState, id: string) =>
  customerLoyalty(buildCustomerIndex(s.movements, s.salePayments, s.customerPayments), s.loyaltyRedemptions, s.pointsPerReal, id);

/** Maria bought 99.99, `fiado` of it on store credit, and paid `received` of her debt. */
async function maria(fiado: number, received = 0) {
  await insertCustomer({ id: "maria", name: "Maria", createdAt: "2025-01-01T12:00:00.000Z" });
  await insertMovement({ id: "linha", type: "saida", productId: "p", qty: 1, value: 99.99, date: "2025-02-01T12:00:00.000Z", saleId: "venda1", customerId: "maria" });
  if (fiado > 0) await insertSalePayment({ id: "fiado1", saleId: "venda1", method: "fiado", value: fiado, date: "2025-02-01T12:00:00.000Z" });
  if (received > 0) await insertCustomerPayment({ id: "pago1", customerId: "maria", value: received, date: "2025-02-05T12:00:00.000Z" });
}

describe("removeCustomer", () => {
  it("of a debtor asks first; declined, the row stays and nothing is shown", async () => {
    await maria(99.99, 30);
    const { act, root, questions, answer, notices } = await startFinanceRoot();
    answer(false);
    const before = await snapshot(fresh.db);
    await act.removeCustomer("maria");
    expect(questions).toEqual([debtorQuestion("Maria", 69.99)]);
    expect(questions[0]).toBe(
      `Maria ainda deve ${brl(69.99)} no fiado. Excluir o cadastro mesmo assim? As vendas e os pagamentos continuam registrados.`,
    );
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(root.store.get().customers.map((c) => c.id)).toEqual(["maria"]);
    expect(notices).toEqual([]);

    answer(true);
    await act.removeCustomer("maria");
    expect(await fresh.count("customers")).toBe(0);
    expect(await fresh.count("sale_payments")).toBe(1);
    expect(await fresh.count("customer_payments")).toBe(1);
    expect(root.store.get().customers).toEqual([]);
    expect(notices).toEqual([["Cliente removido", "success"]]);
    expect(await fresh.rows("SELECT description FROM audit_logs WHERE action = 'cliente_removido'")).toEqual([{ description: "Maria removido" }]);
  });

  it.each([
    ["who owes nothing", 0, 0],
    ["who paid it all", 50, 50],
    ["who owes less than half a cent", 50, 49.996],
    ["who paid more than owed", 50, 80],
  ])("of a customer %s goes at once", async (_name, fiado, received) => {
    await maria(fiado, received);
    const { act, questions } = await startFinanceRoot();
    await act.removeCustomer("maria");
    expect(questions).toEqual([]);
    expect(await fresh.count("customers")).toBe(0);
  });
});

describe("removeCustomer while the older history is read", () => {
  it("asks about the debt as stored, of a sale older than the recent history", async () => {
    await maria(99.99, 30);
    // The older rows never arrive: the sale of February is not in memory.
    const never = () => new Promise<never>(() => undefined);
    const root = attachRoot(undefined, { data: { seedIfEmpty: async () => undefined, readOlderMovements: never, readOlderSalePayments: never } });
    try {
      await root.until((s) => s.ready);
      await root.ctx.secondBatch();
      expect([root.store.get().historyLoaded, root.store.get().movements]).toEqual([false, []]);
      const { actions, questions, answer } = actionsFor(root);
      answer(false);
      await actions.removeCustomer("maria");
      expect(questions).toEqual([debtorQuestion("Maria", 69.99)]);
      expect(await fresh.count("customers")).toBe(1);
    } finally {
      root.detach();
    }
  });
  it("takes store credit and payments on the debt the summaries give, without waiting for the older rows", async () => {
    await maria(99.99, 30);
    await fresh.db.execute("UPDATE customers SET credit_limit = 100 WHERE id = 'maria'");
    await insertProduct({ id: "p", name: "Lata", brand: "", categoryId: "long_neck", cost: 4, price: 10, qty: 10, unit: "un" });
    await insertLot({ id: "p-lote", productId: "p", qty: 10, cost: 4, expiryDate: null, receivedAt: "2025-01-02T12:00:00.000Z" });
    const never = () => new Promise<never>(() => undefined);
    const root = attachRoot(undefined, { data: { seedIfEmpty: async () => undefined, readOlderMovements: never, readOlderSalePayments: never } });
    try {
      await root.until((s) => s.olderSums !== null);
      expect([root.store.get().historyLoaded, root.store.get().movements]).toEqual([false, []]);
      const { actions } = actionsFor(root);
      const onCredit = (value: number) =>
        actions.registerSale({ cart: [{ productId: "p", qty: 1, price: value }], payments: [{ method: "fiado", value }], customerId: "maria" });
      // 69.99 owed from February, 30.01 left of the limit.
      await expect(onCredit(30.02)).rejects.toThrow(`Limite de fiado de Maria excedido. Disponível: ${brl(30.01)}.`);
      await onCredit(30.01);
      await actions.receiveFiadoPayment("maria", 100);
      expect(await fresh.row("SELECT COUNT(*) AS sales FROM sale_payments WHERE method = 'fiado'")).toEqual({ sales: 2 });
      expect(await fresh.row("SELECT SUM(value) AS paid FROM customer_payments WHERE customer_id = 'maria'")).toEqual({ paid: 130 });
      expect(root.store.get().historyLoaded).toBe(false);
    } finally {
      root.detach();
    }
  });
});

describe("store credit and loyalty", () => {
  it("a payment above the debt is taken and leaves a negative debt; 0 writes nothing", async () => {
    await maria(99.99);
    const { act, root, frameCalls, notices } = await startFinanceRoot();
    await act.receiveFiadoPayment("maria", 0, "nada");
    await act.receiveFiadoPayment("maria", 150, "quitação");
    expect(await fresh.rows("SELECT customer_id, value, description FROM customer_payments")).toEqual([
      { customer_id: "maria", value: 150, description: "quitação" },
    ]);
    expect(stats(root.store.get(), "maria").saldoDevedor).toBeCloseTo(-50.01, 9);
    expect(notices).toEqual([[`Pagamento de ${brl(150)} registrado`, "success"]]);
    expect(frameCalls).toEqual([["closeDialog", "fiadoPayment"]]);
    expect(await fresh.rows("SELECT description FROM audit_logs")).toEqual([{ description: `Pagamento de fiado recebido · ${brl(150)}` }]);
  });

  it.each([
    // points per real, earned on 99.99, balance after redeeming 10
    ["1", 99, 89],
    ["2.5", 249, 239],
  ])("at %s point(s) per real a redemption of 10 lowers the balance", async (rate, earned, balance) => {
    await maria(0);
    const { act, root, notices } = await startFinanceRoot({ "quintavo-points-per-real": rate });
    expect(loyalty(root.store.get(), "maria")).toEqual({ earned, redeemed: 0, balance: earned });
    await act.redeemPoints("maria", 0, 5, "");
    await act.redeemPoints("maria", 10, 0.5, "brinde");
    expect(loyalty(root.store.get(), "maria")).toEqual({ earned, redeemed: 10, balance });
    expect(await fresh.rows("SELECT points, value, notes FROM loyalty_redemptions")).toEqual([{ points: 10, value: 0.5, notes: "brinde" }]);
    expect(notices).toEqual([["10 pontos resgatados", "success"]]);
    expect(await fresh.rows("SELECT description FROM audit_logs")).toEqual([{ description: `10 ponto(s) resgatado(s) · ${brl(0.5)}` }]);
  });

  it("a redemption without a value stores 0", async () => {
    await maria(0);
    const { act } = await startFinanceRoot();
    await act.redeemPoints("maria", 5);
    expect(await fresh.rows("SELECT points, value FROM loyalty_redemptions")).toEqual([{ points: 5, value: 0 }]);
  });

  it("records one payment when received twice at once", async () => {
    await maria(99.99);
    const { act } = await startFinanceRoot();
    await Promise.all([act.receiveFiadoPayment("maria", 20, ""), act.receiveFiadoPayment("maria", 20, "")]);
    expect(await fresh.count("customer_payments")).toBe(1);
  });

  it("a refused payment leaves every table and the debt as they were, with one error notice", async () => {
    await maria(99.99);
    const { act, root, notices, frameCalls } = await startFinanceRoot();
    const drop = await refuseWrites("customer_payments");
    try {
      const before = await snapshot(fresh.db);
      const payments = root.store.get().customerPayments;
      await expect(act.receiveFiadoPayment("maria", 40, "")).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().customerPayments).toBe(payments);
      expect(notices).toEqual([[saveFailedText, "error"]]);
      expect(frameCalls).toEqual([]);
    } finally {
      await drop();
    }
  });
});

describe("a store-credit payment received in the drawer", () => {
  const shift = () => insertCashSession({ id: "turno", openedAt: "2025-02-10T11:00:00.000Z", openingAmount: 100 });
  const expected = (s: AppState) => cashExpectedForSessionScan(openCashSession(s.cashSessions)!, s.salePayments, s.cashMovements, Date.now()).expected;

  it("deposits the value in the open shift with the payment; unticked, the drawer stays", async () => {
    await maria(27.9);
    await shift();
    const { act, root } = await startFinanceRoot();
    expect(expected(root.store.get())).toBe(100);
    await act.receiveFiadoPayment("maria", 20.5, "", true);
    await act.receiveFiadoPayment("maria", 5, "", false);
    expect(await fresh.rows("SELECT value FROM customer_payments ORDER BY value")).toEqual([{ value: 5 }, { value: 20.5 }]);
    expect(await fresh.rows("SELECT session_id, type, value, description FROM cash_movements")).toEqual([
      { session_id: "turno", type: "suprimento", value: 20.5, description: "Pagamento de fiado · Maria" },
    ]);
    const s = root.store.get();
    expect(expected(s)).toBe(120.5);
    expect(s.cashMovements.map((m) => [m.type, m.value, m.description])).toEqual([["suprimento", 20.5, "Pagamento de fiado · Maria"]]);
    expect(stats(s, "maria").saldoDevedor).toBeCloseTo(2.4, 9);
  });

  it("with the shift closed in another window writes nothing, says so, and learns the close", async () => {
    await maria(27.9);
    await shift();
    const { act, root, notices, frameCalls } = await startFinanceRoot();
    await fresh.db.execute("UPDATE cash_sessions SET closed_at = '2025-02-10T18:00:00.000Z', counted_amount = 100");
    const before = await snapshot(fresh.db);
    await act.receiveFiadoPayment("maria", 20.5, "", true);
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(notices).toEqual([[noOpenDrawerText, "error"]]);
    expect(frameCalls).toEqual([]);
    const s = root.store.get();
    expect(s.customerPayments).toEqual([]);
    expect(openCashSession(s.cashSessions)).toBeNull();
  });

  it("a refused deposit leaves the payment unwritten too", async () => {
    await maria(27.9);
    await shift();
    const { act, root } = await startFinanceRoot();
    const drop = await refuseWrites("cash_movements");
    try {
      const before = await snapshot(fresh.db);
      await expect(act.receiveFiadoPayment("maria", 20.5, "", true)).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
      expect(root.store.get().customerPayments).toEqual([]);
    } finally {
      await drop();
    }
  });
});

describe("saveCustomer", () => {
  it("creates, then updates with the limit in the audit entry, an empty limit stored as none", async () => {
    const { act, root, notices, frameCalls } = await startFinanceRoot();
    await act.saveCustomer({ name: " João ", phone: "", creditLimit: "" });
    const [created] = root.store.get().customers;
    expect(await fresh.row("SELECT name, phone, credit_limit FROM customers")).toEqual({ name: "João", phone: null, credit_limit: null });
    expect(created).toMatchObject({ name: "João", creditLimit: null });
    await act.saveCustomer({ ...created, phone: "11 99999-0000", creditLimit: "200" });
    expect(await fresh.row("SELECT name, phone, credit_limit, created_at FROM customers")).toEqual({
      name: "João", phone: "11 99999-0000", credit_limit: 200, created_at: created.createdAt,
    });
    expect(root.store.get().customers[0]).toMatchObject({ phone: "11 99999-0000", creditLimit: 200 });
    expect(await fresh.rows("SELECT action, description FROM audit_logs ORDER BY rowid")).toEqual([
      { action: "cliente_criado", description: "João cadastrado" },
      { action: "cliente_atualizado", description: `João atualizado · limite ${brl(200)}` },
    ]);
    expect(notices.map(([msg]) => msg)).toEqual(["Cliente cadastrado", "Cliente atualizado"]);
    expect(frameCalls).toEqual([["closeDialog", "customer"], ["closeDialog", "customer"]]);
  });

  it("refuses a blank name and creates one customer when saved twice at once", async () => {
    const { act, notices } = await startFinanceRoot();
    await act.saveCustomer({ name: "   " });
    expect(notices).toEqual([[customerNameRequiredText, "error"]]);
    await Promise.all([act.saveCustomer({ name: "Rita" }), act.saveCustomer({ name: "Rita" })]);
    expect(await fresh.count("customers")).toBe(1);
  });
});
