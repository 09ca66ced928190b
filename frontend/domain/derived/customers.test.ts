process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { buildCashIndex, cashExpectedForSession, cashExpectedForSessionScan, cashProjection, openCashSession } from "./cashRegister";
import { customerLoyalty } from "./customerLoyalty";
import { buildCustomerIndex, customerBySale, customerDebt, customerPurchases, customerStats, customerStatsScan } from "./customerStats";
import { fiadoDueSummary } from "./fiadoDueSummary";
import { cashMovement, cashSession, customerPayment, movement, salePayment, seededRandom } from "./testing/records";

const NOW = Date.parse("2026-03-18T15:00:00-03:00");

/** One store-credit sale: its line and its fiado payment. */
function fiadoSale(saleId: string, customerId: string, value: number, date: string, dueDate: string | null = null) {
  return {
    line: movement({ saleId, customerId, value, date }),
    payment: salePayment({ saleId, method: "fiado", value, date, dueDate }),
  };
}

function summaryOf(sales: ReturnType<typeof fiadoSale>[], customerPayments: CustomerPayment[] = []) {
  return fiadoDueSummary(
    sales.map((s) => s.payment),
    customerPayments,
    customerBySale(sales.map((s) => s.line)),
    NOW,
  );
}

describe("customerStats and customerPurchases", () => {
  const lines = [
    movement({ saleId: "s1", customerId: "c1", value: 30, date: "2026-03-10T10:00:00-03:00" }),
    movement({ saleId: "s1", customerId: "c1", value: 20, date: "2026-03-10T10:00:00-03:00" }),
    movement({ saleId: "s2", customerId: "c1", value: 15, date: "2026-03-12T10:00:00-03:00" }),
    movement({ customerId: "c1", value: 5, date: "2026-03-01T10:00:00-03:00" }),
    movement({ saleId: "s3", customerId: "c2", value: 99, date: "2026-03-15T10:00:00-03:00" }),
    movement({ type: "entrada", customerId: "c1", value: 500, date: "2026-03-16T10:00:00-03:00" }),
  ];
  const payments = [
    salePayment({ saleId: "s1", method: "fiado", value: 50, date: "2026-03-10T10:00:00-03:00" }),
    salePayment({ saleId: "s2", method: "pix", value: 15, date: "2026-03-12T10:00:00-03:00" }),
  ];

  it("sums a customer's sales, counts each once and leaves an overpaid debt negative", () => {
    const index = buildCustomerIndex(lines, payments, [customerPayment("c1", 80, "2026-03-11T10:00:00-03:00")]);
    expect(customerStats(index, "c1")).toEqual({ total: 70, last: "2026-03-12T10:00:00-03:00", count: 3, saldoDevedor: -30 });
    expect(customerStats(index, "nobody")).toEqual({ total: 0, last: null, count: 0, saldoDevedor: 0 });
  });

  it("lists the customer's sales newest first, each dated by its first line", () => {
    expect(customerPurchases(lines, "c1").map((p) => [p.id, p.total, p.items.length])).toEqual([
      ["s2", 15, 1],
      ["s1", 50, 2],
      [lines[3].id, 5, 1],
    ]);
  });

  it("earns whole points from the purchases and takes away what was redeemed", () => {
    const index = buildCustomerIndex(lines, payments, []);
    const redemptions = [
      { id: "r1", customerId: "c1", points: 40, value: 2, date: "2026-03-13T10:00:00-03:00", notes: null },
      { id: "r2", customerId: "c2", points: 5, value: null, date: "2026-03-13T10:00:00-03:00", notes: null },
    ];
    expect(customerLoyalty(index, redemptions, 1.5, "c1")).toEqual({ earned: 105, redeemed: 40, balance: 65 });
    expect(customerLoyalty(index, redemptions, 0.99, "c2")).toEqual({ earned: 98, redeemed: 5, balance: 93 });
  });
});

describe("fiadoDueSummary", () => {
  it("settles the oldest purchases first: 150 paid against 100 and 100 leaves 50 on the second", () => {
    const first = fiadoSale("s1", "c1", 100, "2026-03-01T10:00:00-03:00", "2026-03-20");
    const second = fiadoSale("s2", "c1", 100, "2026-02-01T10:00:00-03:00", "2026-03-25");
    const summary = summaryOf([second, first], [customerPayment("c1", 150, "2026-03-05T10:00:00-03:00")]);
    expect(summary.open.map((item) => [item.saleId, item.remaining, item.overdue])).toEqual([["s2", 50, false]]);
    expect(summary).toMatchObject({ overdue: [], overdueValue: 0 });
  });

  it("is overdue from the day after its due day, and orders by due day, else by the payment's date", () => {
    const sales = [
      fiadoSale("today", "c1", 10, "2026-03-01T10:00:00-03:00", "2026-03-18"),
      fiadoSale("yesterday", "c1", 20, "2026-03-01T10:00:00-03:00", "2026-03-17"),
      fiadoSale("undated", "c2", 30, "2026-03-16T23:00:00-03:00"),
      fiadoSale("older", "c2", 40, "2026-03-10T10:00:00-03:00", "2026-03-02"),
    ];
    const summary = summaryOf(sales);
    expect(summary.open.map((item) => [item.saleId, item.overdue])).toEqual([
      ["older", true],
      ["undated", false],
      ["yesterday", true],
      ["today", false],
    ]);
    expect(summary.overdue.map((item) => item.saleId)).toEqual(["older", "yesterday"]);
    expect(summary.overdueValue).toBe(60);
    expect(summary.open[0].customerId).toBe("c2");
  });

  it("credits a removed customer's payments, and ignores fiado without a customer", () => {
    // "gone" is in no customer list: its payments still settle its purchases.
    const paidOff = fiadoSale("s1", "gone", 80, "2026-01-10T10:00:00-03:00", "2026-02-10");
    const anonymous = { line: movement({ saleId: "s2", value: 5, date: "2026-01-10T10:00:00-03:00" }), payment: salePayment({ saleId: "s2", method: "fiado", value: 5, date: "2026-01-10T10:00:00-03:00" }) };
    expect(summaryOf([paidOff, anonymous], [customerPayment("gone", 80, "2026-02-01T10:00:00-03:00")])).toEqual({ open: [], overdue: [], overdueValue: 0 });
  });

  it("leaves no fraction of a cent open when the payments cover the purchases", () => {
    const sales = [fiadoSale("a", "c1", 0.1, "2026-03-01T10:00:00-03:00", "2026-03-02"), fiadoSale("b", "c1", 0.2, "2026-03-02T10:00:00-03:00", "2026-03-03")];
    expect(summaryOf(sales, [customerPayment("c1", 0.3, "2026-03-04T10:00:00-03:00")]).open).toEqual([]);
    expect(summaryOf(sales, [customerPayment("c1", 0.25, "2026-03-04T10:00:00-03:00")]).open.map((i) => i.remaining)).toEqual([0.05]);
  });
});

describe("cash register", () => {
  const sessions = [
    cashSession("open", "2026-03-18T08:00:00-03:00", null, 100),
    cashSession("closed", "2026-03-17T08:00:00-03:00", "2026-03-17T18:00:00-03:00", 50),
  ];
  const payments = [
    salePayment({ saleId: "a", method: "dinheiro", value: 20, date: "2026-03-18T08:00:00-03:00" }),
    salePayment({ saleId: "b", method: "pix", value: 999, date: "2026-03-18T09:00:00-03:00" }),
    salePayment({ saleId: "c", method: "dinheiro", value: 30, date: "2026-03-17T18:00:00-03:00" }),
    salePayment({ saleId: "d", method: "dinheiro", value: 7, date: "2026-03-17T18:00:00.001-03:00" }),
    salePayment({ saleId: "e", method: "dinheiro", value: 1000, date: "2026-03-18T16:00:00-03:00" }),
  ];
  const movements = [
    cashMovement("open", "sangria", 15, "2026-03-18T10:00:00-03:00"),
    cashMovement("open", "suprimento", 40, "2026-03-18T11:00:00-03:00"),
    cashMovement("closed", "sangria", 5, "2026-03-17T12:00:00-03:00"),
  ];

  it("expects the opening amount, the cash sales of the window (both ends), deposits less withdrawals", () => {
    const index = buildCashIndex(payments, movements);
    const open = cashExpectedForSession(index, sessions[0], NOW);
    expect(open).toMatchObject({ dinheiroSales: 20, sangrias: 15, suprimentos: 40, expected: 145 });
    expect(open.sessionMovements).toEqual(movements.slice(0, 2));
    expect(cashExpectedForSession(index, sessions[1], NOW)).toMatchObject({ dinheiroSales: 30, sangrias: 5, suprimentos: 0, expected: 75 });
    // Later, the open window reaches the payment made at 16:00.
    expect(cashExpectedForSession(index, sessions[0], Date.parse("2026-03-18T16:00:00-03:00")).dinheiroSales).toBe(1020);
  });

  it("takes the newest open session and projects the cash less the bills due in 7 days", () => {
    const index = buildCashIndex(payments, movements);
    expect(openCashSession(sessions)).toBe(sessions[0]);
    expect(openCashSession(sessions.slice(1))).toBeNull();
    expect(cashProjection(index, openCashSession(sessions), 200, NOW)).toEqual({ currentBalance: 145, projectedBalance: -55, hasOpenSession: true });
    expect(cashProjection(index, null, 200, NOW)).toEqual({ currentBalance: 0, projectedBalance: -200, hasOpenSession: false });
  });
});

describe("the indexes answer what the plain scan answers", () => {
  const random = seededRandom(20260318);
  const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
  const cents = (max: number) => Math.round(random() * max * 100) / 100;
  const customers = Array.from({ length: 50 }, (_, i) => `c${i}`);
  const day = (offset: number) => new Date(NOW - Math.floor(offset * 86_400_000)).toISOString();
  const movements: Movement[] = [];
  const salePayments: SalePayment[] = [];
  for (let s = 0; s < 900; s += 1) {
    const saleId = random() < 0.1 ? null : `sale${s}`;
    const customerId = random() < 0.2 ? null : pick(customers);
    const date = day(random() * 60);
    const lineCount = 1 + Math.floor(random() * 3);
    let total = 0;
    for (let l = 0; l < lineCount; l += 1) {
      const value = cents(80);
      total += value;
      movements.push(movement({ saleId, customerId, value, date, type: random() < 0.05 ? "entrada" : "saida" }));
    }
    if (saleId) salePayments.push(salePayment({ saleId, method: pick(["dinheiro", "pix", "fiado", "credito"]), value: total, date }));
  }
  const customerPayments = Array.from({ length: 120 }, () => customerPayment(pick([...customers, "removido"]), cents(200), day(random() * 60)));

  it("customerStats on 50 generated customers", () => {
    const index = buildCustomerIndex(movements, salePayments, customerPayments);
    const bySale = customerBySale(movements);
    for (const id of [...customers, "removido", "ninguém"]) {
      expect(customerStats(index, id)).toEqual(customerStatsScan(id, movements, salePayments, customerPayments, bySale));
    }
  });

  it("customerDebt on 50 generated customers, and on sales tied by their last line", () => {
    // s9's lines carry two customers: the index ties it to the last one. s10 has store credit and no customer.
    const tied = [
      movement({ saleId: "s9", customerId: "c1", value: 10.1, date: day(1) }),
      movement({ saleId: "s9", customerId: "c2", value: 20.2, date: day(1) }),
      movement({ saleId: "s9", value: 0.3, date: day(1) }),
      movement({ saleId: "s10", value: 7, date: day(2) }),
      movement({ type: "entrada", saleId: "s11", customerId: "c3", value: 4, date: day(3) }),
    ];
    const credit = [
      salePayment({ saleId: "s9", method: "fiado", value: 30.6, date: day(1) }),
      salePayment({ saleId: "s10", method: "fiado", value: 7, date: day(2) }),
      salePayment({ saleId: "s11", method: "fiado", value: 4, date: day(3) }),
    ];
    const lists: [Movement[], SalePayment[]][] = [
      [movements, salePayments],
      [[...tied, ...movements], [...credit, ...salePayments]],
      [[...movements, ...tied], [...salePayments, ...credit]],
      [tied, credit],
    ];
    for (const [lines, payments] of lists) {
      const index = buildCustomerIndex(lines, payments, customerPayments);
      for (const id of [...customers, "removido", "ninguém"]) {
        expect(Object.is(customerDebt(id, lines, payments, customerPayments), customerStats(index, id).saldoDevedor), id).toBe(true);
      }
    }
  });

  it("cashExpectedForSession on generated sessions, open and closed", () => {
    const sessions = Array.from({ length: 50 }, (_, i) => {
      const opened = NOW - Math.floor(random() * 60 * 86_400_000);
      const closed = i % 5 === 0 ? null : new Date(opened + Math.floor(random() * 14 * 3_600_000)).toISOString();
      return cashSession(`cs${i}`, new Date(opened).toISOString(), closed, cents(300));
    });
    // Some payments on a session's very edges.
    for (const session of sessions.slice(0, 10)) {
      salePayments.push(salePayment({ saleId: "edge", method: "dinheiro", value: 11, date: session.openedAt }));
      if (session.closedAt) salePayments.push(salePayment({ saleId: "edge", method: "dinheiro", value: 13, date: session.closedAt }));
    }
    const cashMovements = Array.from({ length: 300 }, () => cashMovement(pick(sessions).id, pick(["sangria", "suprimento"] as const), cents(100), day(random() * 60)));
    const index = buildCashIndex(salePayments, cashMovements);
    for (const session of sessions) {
      const fast = cashExpectedForSession(index, session, NOW);
      const scan = cashExpectedForSessionScan(session, salePayments, cashMovements, NOW);
      const { dinheiroSales, expected, ...rest } = fast;
      const { dinheiroSales: scanSales, expected: scanExpected, ...scanRest } = scan;
      expect(rest).toEqual(scanRest);
      // Running sums add in date order, the scan in list order: equal to the last bits of a cent.
      expect(dinheiroSales).toBeCloseTo(scanSales, 9);
      expect(expected).toBeCloseTo(scanExpected, 9);
    }
    expect(sessions.some((s) => cashExpectedForSessionScan(s, salePayments, cashMovements, NOW).dinheiroSales > 0)).toBe(true);
  });
});
