process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { recentHistoryStart, withOlderRows } from "../history";
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { CustomerLedger } from "./customerLedger";
import { buildCustomerIndex, type CustomerIndex } from "./customerStats";
import { rowTime } from "./saleLines";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";
import { customerPayment, movement, salePayment } from "./testing/records";

interface Lists {
  movements: Movement[];
  salePayments: SalePayment[];
  customerPayments: CustomerPayment[];
}

const base: Lists = (({ movements, salePayments, customerPayments }) => ({ movements, salePayments, customerPayments }))(fixtureShop());
const now = new Date(Math.max(...base.movements.map(rowTime)) + 60_000).toISOString();

function sale(saleId: string, customerId: string | null, values: number[], payments: [string, number][]): Pick<Lists, "movements" | "salePayments"> {
  return {
    movements: values.map((value) => movement({ saleId, customerId, productId: "gelo", qty: 1, value, date: now })),
    salePayments: payments.map(([method, value]) => salePayment({ saleId, method, value, date: now })),
  };
}
const withSale = (lists: Lists, added: Pick<Lists, "movements" | "salePayments">): Lists => ({
  ...lists,
  movements: [...added.movements, ...lists.movements],
  salePayments: [...added.salePayments, ...lists.salePayments],
});
const without = (lists: Lists, saleId: string): Lists => ({
  ...lists,
  movements: lists.movements.filter((m) => m.saleId !== saleId),
  salePayments: lists.salePayments.filter((p) => p.saleId !== saleId),
});
const paying = (lists: Lists, row: CustomerPayment): Lists => ({ ...lists, customerPayments: [row, ...lists.customerPayments] });

const onCredit = sale("s-fiado", "ana", [0.1, 0.2, 16], [["fiado", 10.3], ["pix", 6]]);
const anonymous = sale("s-anon", null, [7.9], [["dinheiro", 7.9]]);
const forBia = sale("s-bia", "bia", [12.5], [["fiado", 12.5]]);
const edge = recentHistoryStart(FIXTURE_NOW);
const cut = <T extends { date: string }>(list: T[], recent: boolean) => list.filter((row) => (rowTime(row) >= edge) === recent);
const recent: Lists = { movements: cut(base.movements, true), salePayments: cut(base.salePayments, true), customerPayments: base.customerPayments };
const merged: Lists = {
  ...recent,
  movements: withOlderRows(recent.movements, cut(base.movements, false)),
  salePayments: withOlderRows(recent.salePayments, cut(base.salePayments, false)),
};
// A line of ana's store-credit sale s-now now carrying bia: the sale's payment passes to bia.
const passed: Lists = withSale(base, { movements: [movement({ saleId: "s-now", customerId: "bia", productId: "gelo", qty: 1, value: 1, date: now })], salePayments: [] });
const anaLine = base.movements.find((m) => m.saleId === "s-now")!;
const passedOn: Lists = { ...passed, movements: passed.movements.filter((m) => m !== anaLine) };
// A store-credit sale without a customer, then given one by a line put in front.
const untied = withSale(base, sale("s-untied", null, [5], [["fiado", 5]]));
const tiedLater = withSale(untied, { movements: [movement({ saleId: "s-untied", customerId: "caio", productId: "gelo", qty: 1, value: 2, date: now })], salePayments: [] });
const edited: Lists = { ...base, movements: base.movements.map((m) => (m.saleId === "s-pack" ? { ...m, value: m.value + 1 } : m)) };

/** The index as plain records, every sum compared bit for bit below. */
const plain = (index: CustomerIndex) => Object.fromEntries([...index].map(([id, e]) => [id, { ...e, saleKeys: [...e.saleKeys] }]));

function expectSame(index: CustomerIndex, lists: Lists) {
  const made = buildCustomerIndex(lists.movements, lists.salePayments, lists.customerPayments);
  expect(plain(index)).toEqual(plain(made));
  for (const [id, entry] of made) {
    const held = index.get(id)!;
    for (const key of ["total", "fiado", "paid", "lastTime"] as const) expect(Object.is(held[key], entry[key]), `${id}.${key}`).toBe(true);
  }
}

type Way = "kept" | "same index" | "any";

function expectSameAsRebuilt(steps: Lists[], way: Way) {
  const ledger = new CustomerLedger(steps[0].movements, steps[0].salePayments, steps[0].customerPayments);
  expectSame(ledger.index, steps[0]);
  for (let n = 1; n < steps.length; n += 1) {
    const before = ledger.index;
    const plainBefore = plain(before);
    ledger.update(steps[n].movements, steps[n].salePayments, steps[n].customerPayments);
    expectSame(ledger.index, steps[n]);
    // An index handed out is never changed.
    expect(plain(before)).toEqual(plainBefore);
    if (n === steps.length - 1 && way === "same index") expect(ledger.index).toBe(before);
    if (n === steps.length - 1 && way === "kept") {
      // Customers the step did not touch keep their entries.
      const kept = [...ledger.index].filter(([id, entry]) => before.get(id) === entry);
      expect(kept.length).toBeGreaterThan(0);
    }
  }
}

describe("CustomerLedger", () => {
  it.each([
    ["a store-credit sale added", [base, withSale(base, onCredit)], "kept"],
    ["a store-credit sale added then cancelled", [base, withSale(base, onCredit), without(withSale(base, onCredit), "s-fiado")], "kept"],
    ["two customers' sales added, the first cancelled", [base, withSale(base, onCredit), withSale(withSale(base, onCredit), forBia), without(withSale(withSale(base, onCredit), forBia), "s-fiado")], "kept"],
    ["an old store-credit sale cancelled", [base, without(base, "s-split")], "kept"],
    ["a sale without a customer added", [base, withSale(base, anonymous)], "same index"],
    ["a customer's payment received", [base, paying(base, customerPayment("ana", 0.7, now))], "kept"],
    ["a payment of a customer not listed", [base, paying(base, customerPayment("new", 3, now))], "kept"],
    ["a store-credit payment added for an existing sale", [base, { ...base, salePayments: [salePayment({ saleId: "s-pack", method: "fiado", value: 0.3, date: now }), ...base.salePayments] }], "kept"],
    ["older rows appended", [recent, merged], "any"],
    ["a line of another customer put in front of a store-credit sale", [base, passed], "kept"],
    ["a store-credit sale passing to another customer", [base, passed, passedOn], "any"],
    ["a store-credit sale without a customer given one", [base, untied, tiedLater], "any"],
    ["an arbitrary edit", [base, edited], "any"],
    ["from nothing", [{ movements: [], salePayments: [], customerPayments: [] }, base], "any"],
    ["everything taken out", [base, { movements: [], salePayments: [], customerPayments: [] }], "any"],
  ] as [string, Lists[], Way][])("%s equals buildCustomerIndex made anew", (_, steps, way) => expectSameAsRebuilt(steps, way));

  it("redoes only the customer a sale touches", () => {
    const ledger = new CustomerLedger(base.movements, base.salePayments, base.customerPayments);
    const before = ledger.index;
    const sold = withSale(base, onCredit);
    ledger.update(sold.movements, sold.salePayments, sold.customerPayments);
    expect(ledger.index).not.toBe(before);
    expect(ledger.index.get("ana")).not.toBe(before.get("ana"));
    expect(ledger.index.get("bia")).toBe(before.get("bia"));
    expect(ledger.index.get("caio")).toBe(before.get("caio"));
  });
});
