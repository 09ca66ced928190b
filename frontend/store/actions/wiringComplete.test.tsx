// Every callback the routing tables name reaches a value of the mounted root:
// its state, its derived values and its actions, as App hands them on.
import { describe, expect, it } from "vitest";
import { dialogRoutes } from "../../app/dialogRoutes";
import type { DialogSlotId, DialogSlots } from "../dialogSlots";
import { deliveryRoute, productFormRoute } from "../../app/pageRoutes";
import { tabRoutes } from "../../app/tabRoutes";
import { unwiredProps, type Wiring } from "../../app/wiring";
import { mountedValues } from "./testing/mountedValues";
import { wiringContextWith } from "./testing/wiringContext";

/** What each slot holds while its dialog is open. */
const openSlots: { [K in DialogSlotId]: DialogSlots[K] } = {
  request: true,
  sale: true,
  expense: "new",
  bill: "new",
  supplier: "new",
  combo: "new",
  team: true,
  salesGoal: true,
  labelPrint: true,
  legacyPackReview: true,
  stockEntry: { product: { id: "p1" } as never },
  loss: true,
  nfeImport: { items: [] },
  category: "new",
  customer: "new",
  fiadoPayment: { id: "c1" } as never,
  redeemPoints: { id: "c1" } as never,
  saleReceipt: { id: "s1" },
  quoteForm: { duplicateFrom: null, editing: null },
  quoteConversion: { id: "q1" } as never,
  openCash: true,
  cashMovement: "sangria",
  closeCash: true,
};


describe("the routing tables on the mounted root", () => {
  it("leave no prop unwired", () => {
    // An open cash session, so that the closing dialog's values are asked for too.
    const values = { ...mountedValues(), openCashSession: { id: "cs1", openedAt: new Date().toISOString(), openingAmount: 0 } };
    const ctx = wiringContextWith(openSlots, values, (frame) => frame.openProductForm("new"));
    const routes: [string, Wiring][] = [
      ...Object.entries(tabRoutes).map(([id, route]) => [`tab ${id}`, route.props] as [string, Wiring]),
      ...Object.entries(dialogRoutes).map(([id, route]) => [`dialog ${id}`, route.props] as [string, Wiring]),
      ["page productForm", productFormRoute.props],
      ["page delivery", deliveryRoute.props],
    ];
    const unwired = routes.flatMap(([name, props]) => unwiredProps(props, ctx).map((prop) => `${name}: ${prop}`));
    expect(unwired).toEqual([]);
  });
});
