import { describe, expect, it } from "vitest";
import { deleteBill, insertBill, listBills, updateBill, updateBillStatus } from "../data/bills";
import { closeCashSession, insertCashMovement, insertCashSession, listCashMovements, listCashSessions } from "../data/cash";
import {
  deleteCustomer,
  insertCustomer,
  insertCustomerPayment,
  insertLoyaltyRedemption,
  listCustomerPayments,
  listCustomers,
  listLoyaltyRedemptions,
  updateCustomer,
} from "../data/customers";
import { listMovements, listSalePayments } from "../data/movements";
import { listOperators } from "../data/operators";
import { deleteQuote, insertQuote, listQuotes, updateQuote, updateQuoteFollowUp, updateQuoteStatus } from "../data/quotes";
import { deleteRequest, insertRequest, listRequests, updateRequestStatus } from "../data/requests";
import { listSuppliers } from "../data/suppliers";
import { useFreshDb } from "../data/testing/freshDb";

const fresh = useFreshDb();

const at = (day: number) => `2026-05-${String(day).padStart(2, "0")}T09:30:00.000Z`;

describe("customers, store credit and loyalty", () => {
  it("stores a customer by each column's rule and lists customers by name", async () => {
    await insertCustomer({ id: "c-z", name: "Zeca", phone: "", notes: "", email: "", birthday: "", creditLimit: "" as never });
    await insertCustomer({ id: "c-a", name: "Ana", phone: "11999990000", createdAt: at(1), creditLimit: "150" as never, tag: "vip" });
    expect(await fresh.row("SELECT * FROM customers WHERE id = 'c-z'")).toMatchObject({
      phone: null,
      notes: null,
      email: null,
      birthday: null,
      credit_limit: null,
    });
    expect((await fresh.row("SELECT created_at FROM customers WHERE id = 'c-z'")).created_at).toMatch(/Z$/);
    const list = await listCustomers();
    expect(list.map((c) => c.id)).toEqual(["c-a", "c-z"]);
    expect(list[0]).toEqual({
      id: "c-a",
      name: "Ana",
      phone: "11999990000",
      notes: null,
      createdAt: at(1),
      email: null,
      birthday: null,
      tag: "vip",
      document: null,
      address: null,
      creditLimit: 150,
    });
  });

  it("updates a customer, keeping its creation instant, and deletes it alone", async () => {
    await updateCustomer({ id: "c-a", name: "Ana Souza", phone: "", creditLimit: 0, address: "Rua 1", createdAt: "ignorado" });
    expect(await fresh.row("SELECT name, phone, credit_limit, address, created_at FROM customers WHERE id = 'c-a'")).toEqual({
      name: "Ana Souza",
      phone: null,
      credit_limit: 0,
      address: "Rua 1",
      created_at: at(1),
    });
    await insertCustomerPayment({ id: "cp1", customerId: "c-z", value: 20, date: at(2), description: "" });
    await insertCustomerPayment({ id: "cp2", customerId: "c-z", value: 30, date: at(3), description: "Pix" });
    await insertLoyaltyRedemption({ id: "lr1", customerId: "c-z", points: 100, date: at(2), notes: "" });
    await insertLoyaltyRedemption({ id: "lr2", customerId: "c-z", points: 40, value: 0, date: at(4), notes: "Desconto" });
    await deleteCustomer("c-z");
    expect((await listCustomers()).map((c) => c.id)).toEqual(["c-a"]);
    expect(await listCustomerPayments()).toEqual([
      { id: "cp2", customerId: "c-z", value: 30, date: at(3), description: "Pix" },
      { id: "cp1", customerId: "c-z", value: 20, date: at(2), description: null },
    ]);
    expect(await listLoyaltyRedemptions()).toEqual([
      { id: "lr2", customerId: "c-z", points: 40, value: 0, date: at(4), notes: "Desconto" },
      { id: "lr1", customerId: "c-z", points: 100, value: null, date: at(2), notes: null },
    ]);
  });
});

describe("cash sessions", () => {
  it.each([
    ["an empty note keeps the stored notes", "Troco conferido", "", "Troco conferido"],
    ["a note on NULL notes stands alone", null, "Diferença de R$ 2,00", "Diferença de R$ 2,00"],
    ["a note on empty notes stands alone", "", "Fechado cedo", "Fechado cedo"],
    ["a note follows stored notes after a line feed", "Abertura atrasada", "Fechado cedo", "Abertura atrasada\nFechado cedo"],
    ["no note on NULL notes keeps NULL", null, undefined, null],
  ])("closing: %s", async (_label, stored, note, expected) => {
    const id = `cs-${Math.random().toString(36).slice(2)}`;
    await insertCashSession({ id, openedAt: at(5), openingAmount: 100, operator: "", notes: "" });
    if (stored !== null) await fresh.db.execute("UPDATE cash_sessions SET notes = $1 WHERE id = $2", [stored, id]);
    await closeCashSession(id, at(6), 352.4, note as string);
    expect(await fresh.row("SELECT closed_at, counted_amount, notes, operator FROM cash_sessions WHERE id = $1", [id])).toEqual({
      closed_at: at(6),
      counted_amount: 352.4,
      notes: expected,
      operator: null,
    });
  });

  it("lists sessions and movements newest first", async () => {
    await insertCashSession({ id: "cs-new", openedAt: at(9), openingAmount: 50, operator: "Bia" });
    await insertCashMovement({ id: "cm1", sessionId: "cs-new", type: "sangria", value: 20, description: "", date: at(9) });
    await insertCashMovement({ id: "cm2", sessionId: "cs-new", type: "suprimento", value: 5, description: "Moedas", date: at(10) });
    const [newest] = await listCashSessions();
    expect(newest).toEqual({ id: "cs-new", openedAt: at(9), openingAmount: 50, closedAt: null, countedAmount: null, operator: "Bia", notes: null });
    expect(await listCashMovements()).toEqual([
      { id: "cm2", sessionId: "cs-new", type: "suprimento", value: 5, description: "Moedas", date: at(10) },
      { id: "cm1", sessionId: "cs-new", type: "sangria", value: 20, description: null, date: at(9) },
    ]);
  });
});

describe("quotes", () => {
  const items = [{ productId: "p1", qty: 2, price: 7.5 }];

  it("stores items as JSON, edits only the editable fields, and lists newest first", async () => {
    await insertQuote({ id: "q1", customerId: "", date: at(1), status: "aberto", items, notes: "", prospectName: "Rui", expiryDate: at(8) });
    await insertQuote({ id: "q2", customerId: "c-a", date: at(2), status: "aberto", items: [], followUp: "" });
    expect((await fresh.row("SELECT * FROM quotes WHERE id = 'q1'")) as object).toMatchObject({
      customer_id: null,
      items_json: '[{"productId":"p1","qty":2,"price":7.5}]',
      notes: null,
      prospect_name: "Rui",
      follow_up: null,
    });
    await updateQuote("q1", { customerId: "c-a", items: [...items, { productId: "p2", qty: 1, price: 3 }], notes: "Entregar", prospectName: "", prospectPhone: "", expiryDate: at(15) });
    await updateQuoteFollowUp("q1", "respondeu");
    await updateQuoteStatus("q2", "cancelado");
    const [q2, q1] = await listQuotes();
    expect(q1).toEqual({
      id: "q1",
      customerId: "c-a",
      date: at(1),
      status: "aberto",
      items: [...items, { productId: "p2", qty: 1, price: 3 }],
      notes: "Entregar",
      prospectName: null,
      prospectPhone: null,
      expiryDate: at(15),
      followUp: "respondeu",
    });
    expect(q2).toMatchObject({ id: "q2", status: "cancelado", items: [] });
    await updateQuoteFollowUp("q1", null);
    expect((await fresh.row("SELECT follow_up FROM quotes WHERE id = 'q1'")).follow_up).toBeNull();
  });

  it("fails the whole read when a row's items do not parse", async () => {
    await fresh.db.execute("INSERT INTO quotes (id, date, status, items_json) VALUES ('q-bad', $1, 'aberto', '[{')", [at(3)]);
    await expect(listQuotes()).rejects.toThrow(SyntaxError);
    await deleteQuote("q-bad");
    expect(await listQuotes()).toHaveLength(2);
  });
});

describe("requests", () => {
  it("stores a request with its defaults, lists newest first and changes its status", async () => {
    await insertRequest({ id: "r1", productName: "Vinho do Porto", customerName: "", phone: "", status: "", createdAt: at(1), priority: "" });
    await insertRequest({ id: "r2", productName: "Gin", customerName: "Léo", status: "pendente", createdAt: at(2), priority: "alta", promisedDate: "2026-05-20" });
    expect(await fresh.row("SELECT status, priority, customer_name, phone FROM requests WHERE id = 'r1'")).toEqual({
      status: "pendente",
      priority: "normal",
      customer_name: null,
      phone: null,
    });
    await updateRequestStatus("r1", "atendido");
    const [r2, r1] = await listRequests();
    expect(r2).toMatchObject({ id: "r2", customerName: "Léo", priority: "alta", promisedDate: "2026-05-20" });
    expect(r1).toMatchObject({ id: "r1", status: "atendido", priority: "normal" });
    await deleteRequest("r2");
    expect((await listRequests()).map((r) => r.id)).toEqual(["r1"]);
  });
});

describe("bills", () => {
  it("stores a bill with its defaults, and reads reminder 0 as 0", async () => {
    await insertBill({ id: "b1", description: "Aluguel", value: 1500, dueDate: "2026-06-10", status: "aberta", paidAt: "", createdAt: at(1), recurring: true, installments: 0 });
    await insertBill({ id: "b2", description: "Luz", value: 210.35, dueDate: "2026-06-05", status: "aberta", createdAt: at(1), reminderDays: 0, installments: 2, totalInstallments: 3 });
    expect(await fresh.row("SELECT paid_at, recurring, installments, total_installments, reminder_days FROM bills WHERE id = 'b1'")).toEqual({
      paid_at: null,
      recurring: 1,
      installments: 1,
      total_installments: 1,
      reminder_days: 3,
    });
    const [b2, b1] = await listBills();
    expect(b2).toMatchObject({ id: "b2", reminderDays: 0, installments: 2, totalInstallments: 3, recurring: false });
    expect(b1).toMatchObject({ id: "b1", reminderDays: 3, recurring: true, paidAt: null });
  });

  it("edits a bill, keeping its status and instalments, then pays and deletes it", async () => {
    await updateBill({ id: "b2", description: "Energia", value: 230, dueDate: "2026-06-07", recurring: false, category: "", installments: 9, status: "paga" });
    await updateBillStatus("b2", "paga", at(7));
    expect(await fresh.row("SELECT * FROM bills WHERE id = 'b2'")).toMatchObject({
      description: "Energia",
      value: 230,
      due_date: "2026-06-07",
      category: null,
      recurring: 0,
      reminder_days: 3,
      installments: 2,
      total_installments: 3,
      status: "paga",
      paid_at: at(7),
    });
    await updateBillStatus("b2", "aberta", "");
    expect((await fresh.row("SELECT paid_at FROM bills WHERE id = 'b2'")).paid_at).toBeNull();
    await deleteBill("b2");
    expect((await listBills()).map((b) => b.id)).toEqual(["b1"]);
  });
});

describe("rows with empty columns, as earlier versions left them", () => {
  it("read with each record's defaults", async () => {
    await fresh.db.execute(
      "INSERT INTO movements (id, type, value, date, units_per_presentation, lot_allocations_json) VALUES ('old-m', 'saida', 9, $1, 0, '')",
      [at(20)],
    );
    await fresh.db.execute(
      "INSERT INTO sale_payments (id, sale_id, method, value, date, reconciliation_status) VALUES ('old-p', 'old-s', 'credito', 50, $1, '')",
      [at(20)],
    );
    await fresh.db.execute("INSERT INTO bills (id, description, value, due_date, status, created_at) VALUES ('old-b', 'Água', 80, '2026-06-01', 'aberta', $1)", [at(20)]);
    await fresh.db.execute(
      "INSERT INTO operators (id, name, pin, created_at, is_owner, role, permissions_json) VALUES ('old-o', 'Dono antigo', 'h', $1, 1, 'seller', '{')",
      [at(20)],
    );
    await fresh.db.execute("INSERT INTO suppliers (id, name, normalized_name, active, created_at, updated_at) VALUES ('old-s', 'Velho', 'velho', 0, $1, $1)", [at(20)]);
    expect((await listMovements()).find((m) => m.id === "old-m")).toMatchObject({ unitsPerPresentation: 1, lotAllocations: [], qty: null, saleId: null });
    expect((await listSalePayments()).find((p) => p.id === "old-p")).toMatchObject({
      value: 50,
      grossValue: 50,
      netValue: 50,
      feeValue: null,
      installments: null,
      reconciliationStatus: "pending",
      dueDate: null,
    });
    expect((await listBills()).find((b) => b.id === "old-b")).toMatchObject({ reminderDays: 3, installments: 1, totalInstallments: 1, recurring: false });
    expect((await listOperators()).find((o) => o.id === "old-o")).toMatchObject({ role: "admin", isOwner: true, permissions: [], active: true, phone: "" });
    expect((await listSuppliers()).find((s) => s.id === "old-s")).toMatchObject({ active: false, contactName: "", notes: "" });
  });
});
