// The whole history's figures from the database's summaries of the older rows
// and the recent rows in memory, against the same figures over every row, on
// a real host, in two time zones: the shop's and UTC, where the recent rows
// start at another hour and the local days fall elsewhere.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { useFreshDb } from "../data/testing/freshDb";
import { insertCustomerPayment, listCustomerPayments } from "../data/customers";
import {
  deleteMovements, deleteSalePaymentsBySale, listMovements, listMovementsSince, listSalePayments, listSalePaymentsSince, movementInsert, salePaymentInsert, updateExpense,
} from "../data/movements";
import { readOlderSums } from "../data/summaries";
import { movement, salePayment } from "../domain/derived/testing/records";
import { FIXTURE_NOW, fixtureShop, type ShopLists } from "../domain/derived/testing/shopFixture";
import { recentReadStart } from "../domain/history";
import { summedAgainstRows } from "./testing/olderSumsCompare";

const fresh = useFreshDb();
const zones = ["America/Sao_Paulo", "UTC"];
const customerIds = ["ana", "bia", "caio", "gone", "nobody"];
const DAY = 86_400_000;
const since = () => recentReadStart(FIXTURE_NOW);

/** The shop, with a store-credit sale, an expense and a loss on each side of the recent rows' first instant (a local midnight). */
function shopAtEdge(): ShopLists {
  const shop = fixtureShop();
  const edge = Date.parse(since());
  for (const [key, offset] of [["before", -10 * 60_000], ["after", 10 * 60_000]] as const) {
    const date = new Date(edge + offset).toISOString();
    const saleId = `s-edge-${key}`;
    shop.movements.push(
      movement({ saleId, productId: "vodka", qty: 1, value: 59.9, date, customerId: "caio", operatorName: "Léo" }),
      movement({ saleId, productId: "gelo", qty: 2, value: 16.1, date, customerId: "caio", operatorName: "Léo" }),
      movement({ type: "despesa", qty: null, value: 33.3, categoria: "Frete", date }),
      movement({ type: "perda", productId: "gelo", qty: 1, value: 3.1, date }),
    );
    shop.salePayments.push(salePayment({ saleId, method: "fiado", value: 50, date }), salePayment({ saleId, method: "pix", value: 26, date }));
  }
  return shop;
}

/** The figures both ways, from what start-up and the older history read. */
async function bothWays(shop: ShopLists) {
  const [movements, salePayments, olderSums, every, everyPayment, customerPayments] = await Promise.all([
    listMovementsSince(since()),
    listSalePaymentsSince(since()),
    readOlderSums(since()),
    listMovements(),
    listSalePayments(),
    listCustomerPayments(),
  ]);
  const compared = summedAgainstRows(
    { ...shop, customerPayments },
    { movements: every, salePayments: everyPayment },
    { movements, salePayments },
    olderSums,
    customerIds,
    FIXTURE_NOW,
  );
  return { ...compared, olderSales: olderSums.totals.sales };
}

const zone = process.env.TZ;
afterAll(() => {
  process.env.TZ = zone;
});

describe.each(zones)("under TZ=%s", (tz) => {
  let shop: ShopLists;
  beforeAll(async () => {
    process.env.TZ = tz;
    await fresh.db.batch(["DELETE FROM movements", "DELETE FROM sale_payments", "DELETE FROM customer_payments"].map((query) => ({ query, values: [] })));
    shop = shopAtEdge();
    await fresh.db.batch([
      ...shop.movements.map((m) => movementInsert(m).statement),
      ...shop.salePayments.map((p) => salePaymentInsert(p)),
    ]);
    for (const p of shop.customerPayments) await insertCustomerPayment(p);
  });

  it("answers from the summaries what every row answers", async () => {
    const { summed, differences, olderSales } = await bothWays(shop);
    expect(olderSales).toBeGreaterThan(100);
    expect(summed).not.toBeNull();
    expect(differences).toEqual([]);
  });

  it("still does once old sales are cancelled, an old expense is moved and store credit is paid", async () => {
    const before = Date.parse(since());
    const oldSale = shop.movements.find((m) => m.saleId?.startsWith("g") && Date.parse(m.date) < before - 5 * DAY)!.saleId!;
    // Its lines older than the recent rows, its store-credit payment among them.
    const split = "s-split";
    const lines = shop.movements.filter((m) => m.saleId === oldSale || m.saleId === split).map((m) => m.id);
    expect(await deleteMovements(lines)).toBe(lines.length);
    await deleteSalePaymentsBySale([oldSale, split]);
    const energy = shop.movements.find((m) => m.categoria === "Energia")!;
    await updateExpense(energy.id, { categoria: "Energia", description: null, value: 120.35, date: new Date(before - 90 * DAY + 1_800_000).toISOString(), costCenter: null, receiptName: null });
    await insertCustomerPayment({ id: "cp-later", customerId: "ana", value: 7.5, date: new Date(FIXTURE_NOW - 60_000).toISOString(), description: null });
    await insertCustomerPayment({ id: "cp-old", customerId: "caio", value: 3.25, date: new Date(before - 80 * DAY).toISOString(), description: null });

    const { summed, differences } = await bothWays(shop);
    expect(summed).not.toBeNull();
    expect(differences).toEqual([]);
  });
});
