// The finance screens' pure figures, run under more than one time zone.
import { describe, expect, it } from "vitest";
import { emptyMovement, type Bill, type Customer, type Movement, type SalePayment } from "../../../domain/records";
import type { CustomerStats } from "../../../domain/derived/customerStats";
import { billFigures, filterBills, nextSort, type BillQuery } from "../billFigures";
import { expenseCategoriesIn, expenseFigures, filterExpenses } from "../expenseFigures";
import { customerFigures, filterCustomers, isBirthdayThisMonth, isInactive, shownCustomers } from "../customerFigures";
import { waiting, whole } from "../../../domain/figure";
import { debtReminderText } from "../debtReminderText";
import { redeemProposal } from "../redeemProposal";
import { cardPayments, filterReceivables, receivableFigures, terminalProviderLabel, toDateInput } from "../receivables";
import { billsCsv, csvDateTime, customersCsv, expensesCsv } from "../financeCsv";
import { localDayOf } from "../../../domain/dates";
import { formatCurrency } from "../../../domain/money";
import { receivableDay } from "../receivableDay";
import { expenseFormInstant, expenseFormDay } from "../expenseFormDates";
import { receivableDraft, receivableIssues, receivableToSave, type ReceivableDraft } from "../receivableDraft";

export function bill(over: Partial<Bill>): Bill {
  return {
    id: "b", description: "Conta", value: 100, dueDate: "2025-03-10", status: "aberta", paidAt: null, createdAt: "2025-01-01T12:00:00Z",
    category: null, supplier: null, recurring: false, paymentMethod: null, notes: null, installments: 1, totalInstallments: 1,
    reminderDays: 3, attachmentName: null, ...over,
  };
}

export function expense(over: Partial<Movement>): Movement {
  return emptyMovement({ id: "e", type: "despesa", value: 10, categoria: "Aluguel", description: "", date: new Date(2025, 2, 10, 12).toISOString(), ...over });
}

export function customer(over: Partial<Customer>): Customer {
  return { id: "c", name: "Ana", phone: null, notes: null, createdAt: "2025-01-01T12:00:00Z", email: null, birthday: null, tag: null, document: null, address: null, creditLimit: null, ...over };
}

export function payment(over: Partial<SalePayment>): SalePayment {
  return {
    id: "p", saleId: "sale-abc123", method: "debito", value: 100, date: "2025-03-10T15:00:00Z", provider: null, cardBrand: null, nsu: null,
    transactionCode: null, installments: null, grossValue: 100, feeRate: null, feeValue: null, netValue: 100, expectedSettlementAt: null,
    settledAt: null, reconciliationStatus: "pending", reconciliationNotes: null, dueDate: null, ...over,
  };
}

const stat = (over: Partial<CustomerStats>): CustomerStats => ({ total: 0, last: null, count: 0, saldoDevedor: 0, ...over });

export function figureSuite(zone: string) {
  // Monday 10 March 2025, 15:00 local.
  const now = new Date(2025, 2, 10, 15);
  const query = (over: Partial<BillQuery> = {}): BillQuery => ({ filter: "all", search: "", sort: { key: "dueDate", ascending: true }, ...over });

  describe(`bills (${zone})`, () => {
    const bills = [
      bill({ id: "late", dueDate: "2025-03-09", value: 40 }),
      bill({ id: "today", dueDate: "2025-03-10", value: 10 }),
      bill({ id: "d7", dueDate: "2025-03-17", value: 5 }),
      bill({ id: "d8", dueDate: "2025-03-18", value: 1 }),
      bill({ id: "paid", status: "paga", paidAt: new Date(2025, 2, 1, 9).toISOString(), value: 30 }),
      bill({ id: "paidFeb", status: "paga", paidAt: new Date(2025, 1, 28, 23).toISOString(), value: 7, category: "Energia" }),
    ];
    const f = billFigures(bills, now);
    const ids = (list: Bill[]) => list.map((b) => b.id);

    it.each<[string, () => unknown, unknown]>([
      ["overdue", () => ids(f.overdue), ["late"]],
      ["total open includes overdue", () => f.totalOpen, 56],
      ["total overdue", () => f.totalOverdue, 40],
      ["due today", () => ids(f.dueToday), ["today"]],
      ["the week: today to 7 days ahead, not 8", () => ids(f.dueThisWeek), ["today", "d7"]],
      ["paid this month (local month)", () => f.paidThisMonth, 30],
      ["no category → Sem categoria", () => f.spendingByCategory, [{ name: "Sem categoria", value: 30 }, { name: "Energia", value: 7 }]],
    ])("%s", (_, got, expected) => expect(got()).toEqual(expected));

    it.each<[BillQuery["filter"], string[], string[]]>([
      ["all", ["late", "today", "d7", "d8"], ["paid", "paidFeb"]],
      ["aberta", ["today", "d7", "d8"], []],
      ["atrasada", ["late"], []],
      ["paga", [], ["paid", "paidFeb"]],
    ])("filter %s", (filter, open, paid) => {
      const got = filterBills(bills, query({ filter }), now);
      expect([ids(got.open), ids(got.paid).sort()]).toEqual([open, paid.sort()]);
    });

    it("searches description, supplier and category; sorts and flips", () => {
      const list = [bill({ id: "a", value: 3, supplier: "Cervejaria Sul" }), bill({ id: "b", value: 9, category: "Energia" }), bill({ id: "c", value: 1 })];
      expect(ids(filterBills(list, query({ search: " SUL " }), now).open)).toEqual(["a"]);
      expect(ids(filterBills(list, query({ search: "energ" }), now).open)).toEqual(["b"]);
      const byValue = nextSort({ key: "dueDate", ascending: true }, "value", true);
      expect(ids(filterBills(list, query({ sort: byValue }), now).open)).toEqual(["c", "a", "b"]);
      const flipped = nextSort(byValue, "value", true);
      expect(flipped).toEqual({ key: "value", ascending: false });
      expect(ids(filterBills(list, query({ sort: flipped }), now).open)).toEqual(["b", "a", "c"]);
    });
  });

  describe(`expenses (${zone})`, () => {
    it("months are local; the change only when last month is above 0", () => {
      const list = [
        expense({ id: "1", value: 150, date: new Date(2025, 2, 1, 0, 30).toISOString(), categoria: "Energia" }),
        expense({ id: "2", value: 100, date: new Date(2025, 1, 28, 23, 30).toISOString(), categoria: "Aluguel" }),
        expense({ id: "3", value: 50, date: new Date(2025, 0, 15, 12).toISOString(), categoria: "Energia" }),
      ];
      const f = expenseFigures(list, now);
      expect([f.thisMonth, f.lastMonth, f.change, f.total, f.count, f.average]).toEqual([150, 100, 50, 300, 3, 100]);
      expect(f.largest).toEqual({ name: "Energia", value: 200 });
      expect(expenseFigures([list[0]], now).change).toBeNull();
      expect(expenseFigures([], now)).toMatchObject({ average: 0, largest: null, change: null });
    });

    it("categories by character code: Água after Outros", () => {
      const list = ["Outros", "Água", "Aluguel", "Energia"].map((categoria, i) => expense({ id: String(i), categoria }));
      expect(expenseCategoriesIn(list)).toEqual(["Aluguel", "Energia", "Outros", "Água"]);
    });

    it("filters by category and text; date descending at start", () => {
      const list = [
        expense({ id: "old", date: new Date(2025, 0, 1, 12).toISOString(), description: "luz de janeiro", categoria: "Energia" }),
        expense({ id: "new", date: new Date(2025, 2, 1, 12).toISOString(), categoria: "Aluguel" }),
      ];
      const ids = (q: Parameters<typeof filterExpenses>[1]) => filterExpenses(list, q).map((e) => e.id);
      const byDate = { key: "date" as const, ascending: false };
      expect(ids({ category: "all", search: "", sort: byDate })).toEqual(["new", "old"]);
      expect(ids({ category: "Energia", search: "", sort: byDate })).toEqual(["old"]);
      expect(ids({ category: "all", search: "LUZ", sort: byDate })).toEqual(["old"]);
      expect(ids({ category: "all", search: "", sort: nextSort(byDate, "date", false) })).toEqual(["old", "new"]);
    });

    it("a new expense at 22:00 with the default date is that day's local noon; editing shows the same day", () => {
      const at22 = new Date(2025, 2, 10, 22);
      const day = expenseFormDay(null, at22);
      expect(day).toBe("2025-03-10");
      const instant = expenseFormInstant(day);
      expect(instant).toBe(new Date(2025, 2, 10, 12).toISOString());
      expect(expenseFormDay(instant, at22)).toBe("2025-03-10");
      expect(expenseFormInstant("")).toBeNull();
    });
  });

  describe(`customers (${zone})`, () => {
    const day = 86_400_000;
    it.each<[string, CustomerStats, boolean]>([
      ["61 days", stat({ count: 1, last: new Date(now.getTime() - 61 * day).toISOString() }), true],
      ["exactly 60 days", stat({ count: 1, last: new Date(now.getTime() - 60 * day).toISOString() }), false],
      ["60 days and 23 hours (rounded down)", stat({ count: 1, last: new Date(now.getTime() - 61 * day + 3_600_000).toISOString() }), false],
      ["never bought", stat({}), false],
    ])("inactive after %s: %s", (_, s, expected) => expect(isInactive(s, now)).toBe(expected));

    it.each<[string | null, Date, boolean]>([
      ["1990-03-15", new Date(2025, 2, 1, 0, 0), true],
      ["1990-03-15", new Date(2031, 2, 31, 23, 59), true],
      ["1990-03-01", new Date(2025, 2, 1, 0, 0), true],
      ["1990-03-15", new Date(2025, 3, 1, 0, 0), false],
      ["1990-02-28", new Date(2025, 2, 1, 0, 0), false],
      ["", now, false],
      [null, now, false],
    ])("birthday %s at %s: %s", (birthday, at, expected) => expect(isBirthdayThisMonth(birthday, at)).toBe(expected));

    it("Total em fiado is what customers owe; the ticket; the top customer", () => {
      const list = [customer({ id: "a", name: "A" }), customer({ id: "b", name: "B" }), customer({ id: "c", name: "C" })];
      const table: Record<string, CustomerStats> = {
        a: stat({ total: 300, count: 2, saldoDevedor: 100 }),
        b: stat({ total: 300, count: 1, saldoDevedor: -50 }),
        c: stat({}),
      };
      const f = customerFigures(list, (id) => table[id]);
      expect(f).toEqual({ count: 3, fiadoTotal: 100, averageTicket: 200, top: { customer: list[0], total: 300 } });
      expect(customerFigures([list[2]], (id) => table[id]).top).toBeNull();
      expect(customerFigures([], (id) => table[id]).averageTicket).toBe(0);
    });

    it("searches name and phone; sorts by total, last purchase and name", () => {
      const list = [customer({ id: "z", name: "Zé", phone: "(11) 9999" }), customer({ id: "a", name: "Ângela" }), customer({ id: "b", name: "Bia" })];
      const table: Record<string, CustomerStats> = {
        z: stat({ total: 10, count: 1, last: "2025-03-01T12:00:00Z" }),
        a: stat({ total: 50, count: 1, last: "2024-01-01T12:00:00Z" }),
        b: stat({}),
      };
      const ids = (q: Partial<Parameters<typeof filterCustomers>[2]>) =>
        filterCustomers(list, (id) => table[id], { search: "", inactiveOnly: false, sort: "total", ...q }, now).map((c) => c.id);
      expect(ids({})).toEqual(["a", "z", "b"]);
      expect(ids({ sort: "last" })).toEqual(["z", "a", "b"]);
      expect(ids({ sort: "name" })).toEqual(["a", "b", "z"]);
      expect(ids({ search: "ZÉ" })).toEqual(["z"]);
      expect(ids({ search: "(11) 9" })).toEqual(["z"]);
      expect(ids({ inactiveOnly: true })).toEqual(["a"]);
    });

    it.each<[string, Partial<Parameters<typeof filterCustomers>[2]>, string[] | null]>([
      ["by total: the list's own order", {}, ["z", "a", "b"]],
      ["by last purchase: the list's own order", { sort: "last" }, ["z", "a", "b"]],
      ["by name", { sort: "name" }, ["a", "b", "z"]],
      ["searched by phone", { search: "(11) 9" }, ["z"]],
      ["only the inactive: waits", { inactiveOnly: true }, null],
    ])("lists the customers at once while their figures wait, %s", (_, q, expected) => {
      const list = [customer({ id: "z", name: "Zé", phone: "(11) 9999" }), customer({ id: "a", name: "Ângela" }), customer({ id: "b", name: "Bia" })];
      const table: Record<string, CustomerStats> = { z: stat({ total: 10, count: 1, last: "2025-03-01T12:00:00Z" }), a: stat({ total: 50, count: 1, last: "2024-01-01T12:00:00Z" }), b: stat({}) };
      const query = { search: "", inactiveOnly: false, sort: "total" as const, ...q };
      const held = shownCustomers(list, waiting, query, now);
      expect(held.whole ? held.value.map((c) => c.id) : null).toEqual(expected);
      // Whole, the figures order and filter the list as they always did.
      expect(shownCustomers(list, whole((id: string) => table[id]), query, now)).toEqual(whole(filterCustomers(list, (id) => table[id], query, now)));
    });

    it("the reminder has five lines and no final line feed", () => {
      const text = debtReminderText({ name: "Ana" }, 1234.5);
      const lines = text.split("\n");
      expect(lines).toEqual([
        "Olá, Ana! Tudo bem?",
        "",
        `Passando pra lembrar que está em aberto um saldo de ${formatCurrency(1234.5)} na Quintavo.`,
        "",
        "Qualquer dúvida ou pra combinar o pagamento, é só chamar por aqui. Obrigado!",
      ]);
      expect(lines[2]).toContain("1.234,50");
      expect(text.endsWith("\n")).toBe(false);
    });

    it.each<[number, number, number]>([
      [40, 0.05, 2],
      [3, 0.335, 1.01],
      [0, 0.05, 0],
      [Number.NaN, 0.05, 0],
    ])("%s points at %s → %s", (points, value, expected) => expect(redeemProposal(points, value)).toBe(expected));
  });

  describe(`receivables (${zone})`, () => {
    const list = [
      payment({ id: "pix", method: "pix" }),
      payment({ id: "cash", method: "dinheiro" }),
      payment({ id: "voucher", method: "voucher" }),
      payment({ id: "fiado", method: "fiado" }),
      payment({ id: "deb", method: "debito", provider: "pagbank_plugpag", grossValue: 100, netValue: 97.5 }),
      payment({ id: "cre", method: "credito", cardBrand: "Visa", reconciliationStatus: "settled", grossValue: 50, netValue: 48 }),
      payment({ id: "old", method: "cartao", reconciliationStatus: null as unknown as string, nsu: "777", grossValue: undefined as unknown as number, netValue: undefined as unknown as number, value: 20 }),
    ];
    const cards = cardPayments(list);
    const ids = (l: SalePayment[]) => l.map((p) => p.id);

    it("lists credit, debit and the older card only; figures over all of them", () => {
      expect(ids(cards)).toEqual(["deb", "cre", "old"]);
      expect(receivableFigures(cards)).toEqual({ gross: 170, net: 165.5, pending: 117.5, pendingCount: 2 });
    });

    it.each<[Parameters<typeof filterReceivables>[1], string, string[]]>([
      ["pending", "", ["deb", "old"]],
      ["settled", "", ["cre"]],
      ["all", "visa", ["cre"]],
      ["all", " 777 ", ["old"]],
      ["all", "ABC1", ["deb", "cre", "old"]],
      ["all", "plugpag", ["deb"]],
    ])("filter %s, search %j", (filter, search, expected) => expect(ids(filterReceivables(cards, filter, search))).toEqual(expected));

    it.each<[string | null, string]>([
      ["mercadopago_point", "Mercado Pago Point"],
      ["point", "Mercado Pago Point"],
      ["pagbank_plugpag", "PagBank"],
      ["plugpag", "PagBank"],
      ["stone", "stone"],
      ["", "Lançamento manual"],
      [null, "Lançamento manual"],
    ])("provider %j → %s", (provider, label) => expect(terminalProviderLabel(provider)).toBe(label));

    it("toDateInput and the sale's local day", () => {
      expect([toDateInput("2025-03-10T01:30:00Z"), toDateInput(null), toDateInput("")]).toEqual(["2025-03-10", "", ""]);
      expect(receivableDay("2025-03-10T01:30:00Z")).toBe(zone === "UTC" ? "10/03/2025" : "09/03/2025");
    });

    it("the dialog's figures: fee and net from the rate when empty, a typed net kept; bad values refused", () => {
      const base = receivableDraft(payment({ grossValue: 100, netValue: 100 }));
      const withRate: ReceivableDraft = { ...base, feeRate: "2,5", feeValue: "", netValue: "" };
      expect(receivableIssues(withRate)).toBeNull();
      expect(base).toMatchObject({ grossValue: "100,00", netValue: "100,00", feeRate: "", reconciliationStatus: "pending" });
      // Stored figures with three decimals are shown with the comma and, untouched, saved as they were.
      const stored = payment({ grossValue: 1.234, feeRate: 2.345, feeValue: 0.029 });
      const filled = receivableDraft(stored);
      expect(filled).toMatchObject({ grossValue: "1,234", feeRate: "2,345", feeValue: "0,029" });
      expect(receivableToSave(stored, filled)).toMatchObject({ grossValue: 1.234, feeRate: 2.345, feeValue: 0.029 });
      const sent = receivableToSave(payment({}), { ...withRate, grossValue: "1.234,56", settledAt: "2025-03-01" });
      expect(sent).toMatchObject({ grossValue: 1234.56, feeRate: 2.5, feeValue: "", netValue: "", settledAt: "" });
      expect(receivableIssues({ ...base, grossValue: "-1" })).toBe("Confira os valores");
      expect(receivableIssues({ ...base, feeRate: "100.5" })).toBe("Confira os valores");
      expect(receivableIssues({ ...base, netValue: "4,2x" })).toBe("Confira os valores");
      expect(receivableIssues({ ...base, installments: "2,5" })).toBe("Confira os valores");
    });
  });

  describe(`CSV files (${zone})`, () => {
    const BOMLESS = (text: string) => text.charCodeAt(0) !== 0xfeff;
    it("bills byte for byte", () => {
      const text = billsCsv([
        bill({ description: "Luz; março\nsegunda via", value: 1234.5, category: "Energia", supplier: "Bar; \"Zé\"", status: "paga", paidAt: new Date(2025, 2, 10, 14, 5).toISOString(), paymentMethod: "pix", recurring: true }),
        bill({ description: "Aluguel", value: 10 }),
      ]);
      expect(BOMLESS(text)).toBe(true);
      expect(text).toBe(
        "descricao;categoria;fornecedor;valor;vencimento;status;forma_pagamento;recorrente;pago_em;observacoes\r\n" +
          "\"Luz; março\nsegunda via\";Energia;\"Bar; \"\"Zé\"\"\";1234.50;2025-03-10;paga;pix;sim;\"10/03/2025, 14:05:00\";\r\n" +
          "Aluguel;;;10.00;2025-03-10;aberta;;não;;\r\n",
      );
    });
    it("expenses and customers byte for byte", () => {
      expect(expensesCsv([expense({ categoria: "Energia", description: "a;b", value: 0.1 + 0.2, date: new Date(2025, 2, 9, 23, 59, 7).toISOString() })])).toBe(
        "categoria;descricao;valor;data\r\nEnergia;\"a;b\";0.30;\"09/03/2025, 23:59:07\"\r\n",
      );
      const stats = () => stat({ count: 1, total: 1234.5, last: new Date(2025, 2, 10, 8, 0, 1).toISOString(), saldoDevedor: -5 });
      expect(customersCsv([customer({ name: "Bar; \"Zé\"", birthday: "1990-03-15", notes: "linha\nduas" })], stats)).toBe(
        "nome;telefone;email;aniversario;tag;compras;total_gasto;ultima_compra;saldo_devedor;observacoes\r\n" +
          "\"Bar; \"\"Zé\"\"\";;;1990-03-15;;1;1234.50;\"10/03/2025, 08:00:01\";-5.00;\"linha\nduas\"\r\n",
      );
      expect(csvDateTime(null)).toBe("");
      expect(localDayOf(new Date(2025, 2, 10, 23))).toBe("2025-03-10");
    });
  });
}
