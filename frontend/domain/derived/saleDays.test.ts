process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { productById as byId } from "./lookups";
import { salesHistory, type Sale } from "./salesHistory";
import { differences } from "./testing/compare";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";
import { periodFigures, periodFiguresOf } from "./periodFigures";
import { discountFigures, operatorRanking, paymentRows, peakTable, productPairs } from "./salesInsights";
import { revenueBuckets } from "./revenueBuckets";
import { daysDiscounts, daysOperators, daysPayments, daysPeak, daysRevenue, daysTotal, SaleDays } from "./saleDays";
import { product, sale } from "./testing/saleRows";

const shop = fixtureShop();
const history = salesHistory(shop.movements, shop.salePayments);
const productById = byId([...shop.products, product({ id: "p1", brand: "", name: "Água" })]);

/** The screen's figures over every sale: from the sales, and from the index's days and products. */
function both(list: readonly Sale[], index: SaleDays) {
  const days = index.buckets();
  const groupings = ["dia", "semana", "mes"];
  return {
    scanned: {
      figures: periodFigures(list, [], productById),
      buckets: groupings.map((g) => revenueBuckets(list, g)),
      payments: paymentRows(list),
      discounts: discountFigures(list),
      operators: operatorRanking(list),
      peak: peakTable(list),
      pairs: productPairs(list, productById),
    },
    indexed: {
      figures: periodFiguresOf(daysTotal(days), index.productStats(productById), { revenue: 0, count: 0 }, []),
      buckets: groupings.map((g) => daysRevenue(days, g)),
      payments: daysPayments(days),
      discounts: daysDiscounts(days),
      operators: daysOperators(days),
      peak: daysPeak(days),
      pairs: index.productPairs(productById) ?? productPairs(list, productById),
    },
  };
}

const expectSame = (list: readonly Sale[], index: SaleDays) => {
  const { scanned, indexed } = both(list, index);
  expect(differences(scanned, indexed)).toEqual([]);
};

// Sales at 10:00 on day `day` of March 2026 (minutes apart), newest first; products by their letters.
const at = (id: string, day: number, minute: number, ids: string) =>
  sale(id, new Date(2026, 2, day, 10, minute), [...ids].map((p) => ({ productId: `p${p}`, value: 2, qty: 1 })));
const crafted = [
  // Equal counts in the order the sales meet them: "78" before "12", "15" before "13" — not the ids' order.
  at("a", 20, 5, "78"), at("b", 20, 4, "15"), at("c", 20, 3, "12"),
  // Two sales at the same instant keep their order in the list.
  at("d", 19, 0, "78"), at("e", 19, 0, "13"),
  at("f", 18, 0, "15"), at("g", 18, 0, "12"), at("h", 17, 0, "13"),
  at("i", 16, 0, "49"), at("j", 15, 0, "49"), at("k", 14, 0, "6"), at("l", 13, 0, "6"),
];
/** A sale nine hours after the clock, newer than any other. */
const newest = (id: string, ...productIds: string[]) => sale(id, new Date(FIXTURE_NOW + 9 * 3_600_000), productIds.map((productId) => ({ productId, value: 3.35, qty: 2 })));

describe("the history's days and products", () => {
  it.each<[string, readonly Sale[]]>([
    ["the shop's sales", history],
    ["pairs and products tied", crafted],
  ])("give the figures of every sale, with %s", (_, list) => expectSame(list, new SaleDays(list)));

  it("gives no pairs while fewer than five repeat: pairs met once would count", () => {
    const list = crafted.slice(0, 5);
    expect(new SaleDays(list).productPairs(productById)).toBeNull();
    expect(productPairs(list, productById).map((pair) => pair.count)).toEqual([2, 1, 1, 1]);
  });

  const added = [newest("n1", "heineken", "gelo", "vodka"), ...history];
  const older = history.filter((s) => Date.parse(s.date) < FIXTURE_NOW - 60 * 86_400_000);
  it.each<[string, readonly Sale[][]]>([
    ["a sale added", [history, added]],
    ["a sale added then cancelled", [history, added, history]],
    ["an old sale cancelled", [history, history.filter((s) => s.id !== "s-split")]],
    ["the older history read behind the last 60 days", [history.filter((s) => !older.includes(s)), history]],
    ["every sale made anew (the history read again)", [history, salesHistory(shop.movements, shop.salePayments)]],
    ["pairs tied, then one more of them", [crafted, [newest("n2", "p1", "p3"), ...crafted]]],
  ])("after %s, as from a rebuilt index", (_, lists) => {
    const index = new SaleDays(lists[0]);
    both(lists[0], index);
    for (const list of lists.slice(1)) index.update(list);
    expectSame(lists[lists.length - 1], index);
  });
  // Slices of three sales, so a change lands between slices of every step.
  it.each<[string, (index: SaleDays) => void]>([
    ["made ahead", () => undefined],
    ["made ahead, a sale added meanwhile", (index) => index.update(added)],
    ["made ahead, its figures read and a sale cancelled meanwhile", (index) => (both(history, index), index.update(history.slice(1)))],
    ["made ahead, the history read again meanwhile", (index) => index.update(salesHistory(shop.movements, shop.salePayments))],
    ["made ahead, a sale added and an old one cancelled meanwhile", (index) => (index.update(added), index.update(added.filter((s) => s.id !== "s-split")))],
  ])("%s: the figures equal those of every sale", async (_, meanwhile) => {
    const index = new SaleDays(history);
    const prepared = index.prepare(productById, 3);
    meanwhile(index);
    await prepared;
    expectSame(index.records, index);
    await index.prepare(productById, 3);
    expectSame(index.records, index);
  });
});
