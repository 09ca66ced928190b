process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { recentHistoryStart, withOlderRows } from "../domain/history";
import { DerivedCache } from "../domain/derived/memo";
import { beforeThunks } from "../domain/derived/testing/before/deriveAll";
import { comparable, differences } from "../domain/derived/testing/compare";
import { movement, salePayment } from "../domain/derived/testing/records";
import { FIXTURE_NOW, fixtureShop, periodChoices } from "../domain/derived/testing/shopFixture";
import { derivedValues } from "./useDerivedValues";

const shop = fixtureShop();
const args = {
  customerIds: [...shop.customers.map((c) => c.id), "gone", "nobody"],
  sessions: shop.cashSessions,
  // Now, before the newest sales (their lines come after it), and a local midnight.
  instants: [FIXTURE_NOW, FIXTURE_NOW - 45 * 86_400_000, new Date(2026, 2, 1).getTime()],
};

describe("derived values against the derivations they replace", () => {
  const cases = periodChoices.flatMap((choice) =>
    Object.keys(beforeThunks({ ...shop, ...choice }, FIXTURE_NOW)).map((name) => ({ ...choice, name })),
  );

  it.each(cases)("$name, period $period $customFrom–$customTo", ({ name, ...choice }) => {
    const inputs = { ...shop, ...choice };
    const before = beforeThunks(inputs, FIXTURE_NOW) as Record<string, () => unknown>;
    const after = derivedValues(inputs, new DerivedCache(), () => FIXTURE_NOW) as unknown as Record<string, unknown>;
    expect(differences(comparable(name, before[name](), args), comparable(name, after[name], args))).toEqual([]);
  });

  // A sale of a minute ago goes in front of the sales of later today; one recorded three days late, in front of the days after it.
  const sales = periodChoices.flatMap((choice) => [60_000, 3 * 86_400_000].map((ago) => ({ ...choice, ago })));
  it.each(sales)("after a sale $ago ms old and its cancellation, period $period $customFrom–$customTo", ({ ago, ...choice }) => {
    // One cache through the three states, as the root keeps it.
    const date = new Date(FIXTURE_NOW - ago).toISOString();
    const lines = [movement({ saleId: "s-new", productId: "gelo", qty: 2, value: 16, date, customerId: "ana" }), movement({ saleId: "s-new", productId: "vodka", qty: 1, value: 59.9, date, customerId: "ana" })];
    const sold = { ...shop, movements: [...lines, ...shop.movements], salePayments: [salePayment({ saleId: "s-new", method: "fiado", value: 75.9, date }), ...shop.salePayments] };
    const cancelled = {
      ...sold,
      movements: sold.movements.filter((m) => m.saleId !== "s-new"),
      salePayments: sold.salePayments.filter((p) => p.saleId !== "s-new"),
      cancelledSales: [{ id: "c-new", date, total: 75.9, itemCount: 2, operatorName: null, reason: null }, ...shop.cancelledSales],
    };
    const cache = new DerivedCache();
    for (const state of [shop, sold, cancelled]) {
      const inputs = { ...state, ...choice };
      const before = beforeThunks(inputs, FIXTURE_NOW) as Record<string, () => unknown>;
      const after = derivedValues(inputs, cache, () => FIXTURE_NOW) as unknown as Record<string, unknown>;
      for (const name of Object.keys(before)) {
        expect(differences(comparable(name, before[name](), args), comparable(name, after[name], args)), name).toEqual([]);
      }
    }
  });

  it.each(periodChoices)("after the older history arrives, then a sale, period $period $customFrom–$customTo", (choice) => {
    // Start-up: the recent 60 days, then the older rows read behind them; then a sale at the counter.
    const edge = recentHistoryStart(FIXTURE_NOW);
    const part = <T extends { date: string }>(list: T[], recent: boolean) => list.filter((row) => (Date.parse(row.date) >= edge) === recent);
    const recent = { ...shop, movements: part(shop.movements, true), salePayments: part(shop.salePayments, true) };
    const loaded = {
      ...shop,
      movements: withOlderRows(recent.movements, part(shop.movements, false)),
      salePayments: withOlderRows(recent.salePayments, part(shop.salePayments, false)),
    };
    const date = new Date(FIXTURE_NOW - 30_000).toISOString();
    const line = movement({ saleId: "s-counter", productId: "heineken", qty: 1, value: 7.9, date, customerId: "bia" });
    const sold = { ...loaded, movements: [line, ...loaded.movements], salePayments: [salePayment({ saleId: "s-counter", method: "fiado", value: 7.9, date }), ...loaded.salePayments] };
    const cache = new DerivedCache();
    for (const state of [recent, loaded, sold]) {
      const inputs = { ...state, ...choice };
      const before = beforeThunks(inputs, FIXTURE_NOW) as Record<string, () => unknown>;
      const after = derivedValues(inputs, cache, () => FIXTURE_NOW) as unknown as Record<string, unknown>;
      for (const name of Object.keys(before)) {
        expect(differences(comparable(name, before[name](), args), comparable(name, after[name], args)), name).toEqual([]);
      }
    }
  });

  it("names the same values", () => {
    const inputs = { ...shop, ...periodChoices[0] };
    expect(Object.keys(derivedValues(inputs, new DerivedCache(), () => FIXTURE_NOW)).sort()).toEqual(Object.keys(beforeThunks(inputs, FIXTURE_NOW)).sort());
  });
});
