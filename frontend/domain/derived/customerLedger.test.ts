process.env.TZ = "America/Sao_Paulo";
import { isDeepStrictEqual } from "node:util";
import { describe, expect, it } from "vitest";
import { recentHistoryStart, withOlderRows } from "../history";
import type { CustomerPayment, Movement, SalePayment } from "../records";
import { CustomerLedger, olderCustomers, prepareOlderCustomers } from "./customerLedger";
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

describe("older customer rows worked out ahead", () => {
  const olderRows = { movements: cut(base.movements, false), salePayments: cut(base.salePayments, false) };
  const mergedWith = (lists: Lists, rows: Pick<Lists, "movements" | "salePayments">): Lists => ({
    ...lists,
    movements: withOlderRows(lists.movements, rows.movements),
    salePayments: withOlderRows(lists.salePayments, rows.salePayments),
  });
  // The fixture's s-split: ana's lines older than the cut, one of its store-credit payments recent.
  const splitPay = base.salePayments.find((p) => p.saleId === "s-split" && p.method === "fiado")!;
  const recentNoSplit: Lists = { ...recent, salePayments: recent.salePayments.filter((p) => p !== splitPay) };
  const olderWithSplit = { ...olderRows, salePayments: [...olderRows.salePayments, splitPay] };
  const old = (days: number, hour = 10) => new Date(edge - days * 86_400_000 + hour * 3_600_000).toISOString();
  const line = (saleId: string, customerId: string | null, value: number, date: string) => movement({ saleId, customerId, productId: "gelo", qty: 1, value, date });
  // Lines whose dates do not parse, before and after the cut.
  const undatedOld = { movements: [line("s-u1", "dora", 1.1, "sem data"), line("s-u2", "dora", 2.2, old(3)), line("s-u3", "ana", 0.3, "sem data")], salePayments: [] };
  const undatedRecent: Lists = { ...recent, movements: [line("s-u0", "eva", 4, "sem data"), ...recent.movements] };
  const undatedOldEva = { movements: [line("s-u4", "eva", 0.7, old(2))], salePayments: [] };
  // A store-credit sale tied to bia by a recent line and to caio by an older one.
  const twoTies = withSale(recent, { movements: [line("s-two", "bia", 5, now)], salePayments: [salePayment({ saleId: "s-two", method: "fiado", value: 5, date: now })] });
  const twoTiesOld = { movements: [line("s-two", "caio", 1, old(1))], salePayments: [] };
  // An older store-credit payment of a sale whose only line is recent.
  const lateTie = withSale(recent, { movements: [line("s-late", "bia", 9, now)], salePayments: [] });
  const lateTieOld = { movements: [], salePayments: [salePayment({ saleId: "s-late", method: "fiado", value: 9, date: old(1) })] };

  async function joinAhead(start: Lists, meanwhile: Lists[], rows: Pick<Lists, "movements" | "salePayments">, changed: string[]) {
    const ledger = new CustomerLedger(start.movements, start.salePayments, start.customerPayments);
    let last = start;
    for (const step of meanwhile) {
      ledger.update(step.movements, step.salePayments, step.customerPayments);
      last = step;
    }
    await prepareOlderCustomers(rows.movements, rows.salePayments);
    const before = ledger.index;
    const plainBefore = plain(before);
    const merged = mergedWith(last, rows);
    ledger.update(merged.movements, merged.salePayments, merged.customerPayments);
    expectSame(ledger.index, merged);
    expect(plain(before)).toEqual(plainBefore);
    expect(olderCustomers.take([rows.movements, rows.salePayments])).toBeUndefined();
    // Customers whose figures the older rows leave as they were keep their entries.
    const after = plain(ledger.index);
    const unchanged = Object.keys(plainBefore).filter((id) => isDeepStrictEqual(plainBefore[id], after[id]));
    expect(unchanged.filter((id) => ledger.index.get(id) !== before.get(id))).toEqual([]);
    // Those whose store-credit payments pass with a tie are gathered again from the lists.
    expect(Object.keys(after).filter((id) => id in plainBefore && !unchanged.includes(id)).sort()).toEqual(changed);
  }

  it.each([
    ["older rows", recent, [], olderRows, ["ana", "bia", "caio"]],
    ["a store-credit sale recorded meanwhile", recent, [withSale(recent, onCredit)], olderRows, ["ana", "bia", "caio"]],
    ["a sale recorded and another cancelled meanwhile", recent, [withSale(recent, forBia), without(withSale(recent, forBia), "s-now")], olderRows, ["ana", "bia", "caio"]],
    ["a customer's payment received meanwhile", recent, [paying(recent, customerPayment("ana", 0.7, now))], olderRows, ["ana", "bia", "caio"]],
    ["older store-credit payments of older sales only", recentNoSplit, [], { movements: [], salePayments: olderRows.salePayments }, []],
    ["dates that do not parse, older and recent", undatedRecent, [], { movements: [...undatedOld.movements, ...undatedOldEva.movements], salePayments: [] }, ["ana", "eva"]],
    ["onto empty lists", { movements: [], salePayments: [], customerPayments: base.customerPayments }, [], olderRows, ["ana", "bia"]],
    ["a recent store-credit payment tied by an older line", recentNoSplit, [], olderWithSplit, ["ana", "bia", "caio"]],
    ["a store-credit sale tied to another customer by an older line", recent, [twoTies], twoTiesOld, ["bia", "caio"]],
    ["an older store-credit payment of a sale tied by a recent line", recent, [lateTie], lateTieOld, ["bia"]],
  ] as [string, Lists, Lists[], Pick<Lists, "movements" | "salePayments">, string[]][])("%s equals buildCustomerIndex made anew", (_, start, meanwhile, rows, changed) =>
    joinAhead(start, meanwhile, rows, changed));

  it.each([
    ["the older rows behind the recent ones", mergedWith(recent, olderRows), olderRows, true],
    ["lists that do not end with them", mergedWith(recent, { movements: olderRows.movements.slice(1), salePayments: olderRows.salePayments }), olderRows, false],
  ] as [string, Lists, Pick<Lists, "movements" | "salePayments">, boolean][])(
    "a ledger made on %s equals buildCustomerIndex made anew, taking the rows worked out ahead only then",
    async (_, lists, rows, taken) => {
      await prepareOlderCustomers(rows.movements, rows.salePayments);
      const ledger = new CustomerLedger(lists.movements, lists.salePayments, lists.customerPayments);
      expectSame(ledger.index, lists);
      expect(olderCustomers.take([rows.movements, rows.salePayments]) === undefined).toBe(taken);
    },
  );
});
