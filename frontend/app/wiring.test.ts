// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it } from "vitest";
import type { Product } from "../domain/records";
import { createLeaveGuards } from "../store/leaveGuard";
import { navigationTabs } from "../features/navigation/navigationTabs";
import { dialogRoutes } from "./dialogRoutes";
import { dialogSlotOrder } from "../store/dialogSlots";
import { createFrameActions, type FrameStore } from "./frameActions";
import { initialFrameState, type FrameState } from "./frameState";
import { deliveryRoute, productFormRoute } from "./pageRoutes";
import { mountedValues } from "../store/actions/testing/mountedValues";
import { TabScreen } from "./TabScreen";
import { tabRoutes } from "./tabRoutes";
import { unwiredProps, wireProps, type WiringContext } from "./wiring";

function context(values: Record<string, unknown> = {}) {
  let state: FrameState = initialFrameState({ navigationLayout: null, shortcuts: null });
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  const ctx = (): WiringContext => ({ values: { can: () => true, ...values }, frame, state: store.get() });
  return { ctx, store, frame };
}

const tabProps = (tab: string, ctx: WiringContext) => wireProps(tabRoutes[tab].props, ctx);
const dialogProps = (id: keyof typeof dialogRoutes, ctx: WiringContext) => wireProps(dialogRoutes[id].props, ctx);
const product = { id: "p1", name: "Vinho" } as Product;

describe("the routing tables", () => {
  it("draw a screen for every tab the sidebar offers and for settings, on a new shop's root; nothing for an unknown id", () => {
    const values = mountedValues();
    const drawn = (tab: string) => {
      const ctx = { ...context(values).ctx(), state: { ...initialFrameState({ navigationLayout: null, shortcuts: null }), activeTab: tab } };
      const { container } = render(createElement(TabScreen, { ctx, can: () => true }));
      const has = container.childElementCount > 0;
      cleanup();
      return has;
    };
    const tabs = [...navigationTabs.map((t) => t.id).filter((id) => id !== "delivery"), "config"];
    expect(tabs.filter((tab) => !drawn(tab))).toEqual([]);
    expect(drawn("nada")).toBe(false);
    // Every dialog slot the frame can open has its dialog.
    expect(dialogSlotOrder.filter((id) => !dialogRoutes[id]?.dialog)).toEqual([]);
  }, 120_000);

  it("leave out the values the root does not hold yet, and name them", () => {
    const c = context({ bills: [] });
    expect(Object.keys(tabProps("contas", c.ctx())).sort()).toEqual(["bills", "onEdit", "onNew"]);
    expect(unwiredProps(tabRoutes.contas.props, c.ctx()).sort()).toEqual(["onDelete", "onPay"]);
  });
});

describe("the callbacks the frame wires", () => {
  it("open the dialogs and the page they name", () => {
    const c = context();
    (tabProps("dashboard", c.ctx()).onEditGoal as () => void)();
    (tabProps("estoque", c.ctx()).onReplenishProduct as (p: Product, q: number) => void)(product, 12);
    expect(c.store.get().dialogs).toMatchObject({ salesGoal: true, stockEntry: { product, suggestedQuantity: 12 } });
    expect(dialogProps("stockEntry", c.ctx()).product).toEqual({ product, suggestedQuantity: 12 });
    (tabProps("dashboard", c.ctx()).onReplenishProduct as (p: Product) => void)(product);
    expect(dialogProps("stockEntry", c.ctx()).product).toBe(product);

    (tabProps("estoque", c.ctx()).onEdit as (p: Product) => void)(product);
    expect(c.store.get().productFormTarget).toBe(product);
    const page = wireProps(productFormRoute.props, c.ctx());
    expect(page.initial).toBe(product);
    (page.onDuplicate as (p: Product) => void)(product);
    expect(wireProps(productFormRoute.props, c.ctx()).initial).toEqual({ name: "Vinho CÓPIA" });
    (page.onClose as () => void)();
    expect(c.store.get().productFormTarget).toBeNull();
  });

  it("navigate where the screens ask", () => {
    const filters: string[] = [];
    const c = context({ setStockCategoryFilter: (id: string) => filters.push(id) });
    (tabProps("categorias", c.ctx()).onViewProducts as (id: string) => void)("cat-1");
    expect([filters, c.store.get().activeTab]).toEqual([["cat-1"], "estoque"]);
    (wireProps(deliveryRoute.props, c.ctx()).onBack as () => void)();
    expect(c.store.get().activeTab).toBe("dashboard");
    (tabProps("dashboard", c.ctx()).onExitDashboard as () => void)();
    expect(c.store.get().activeTab).toBe("vendas");
  });

  it("pass the edited record's id to the editing action, and nothing for a new one", () => {
    const calls: unknown[][] = [];
    const rec = (name: string) => (...args: unknown[]) => void calls.push([name, ...args]);
    const c = context({
      createExpense: rec("createExpense"), editExpense: rec("editExpense"), saveSupplier: rec("saveSupplier"),
      saveQuote: rec("saveQuote"), editQuote: rec("editQuote"), registerCashMovement: rec("registerCashMovement"),
      convertQuote: rec("convertQuote"),
    });
    c.frame.openDialog("expense", "new");
    (dialogProps("expense", c.ctx()).onSave as (d: unknown) => void)({ value: 5 });
    c.frame.openDialog("expense", { id: "e1" } as never);
    expect(dialogProps("expense", c.ctx()).initial).toEqual({ id: "e1" });
    (dialogProps("expense", c.ctx()).onSave as (d: unknown) => void)({ value: 6 });
    c.frame.openDialog("supplier", "new");
    (dialogProps("supplier", c.ctx()).onSave as (d: unknown) => void)({ name: "A" });
    c.frame.openDialog("supplier", { id: "s1" } as never);
    (dialogProps("supplier", c.ctx()).onSave as (d: unknown) => void)({ name: "B" });
    c.frame.openDialog("quoteForm", { duplicateFrom: null, editing: { id: "q1" } as never });
    expect(dialogProps("quoteForm", c.ctx())).toMatchObject({ isEditing: true, duplicateFrom: { id: "q1" } });
    (dialogProps("quoteForm", c.ctx()).onSave as (...a: unknown[]) => void)(1, 2, 3, 4, 5, 6);
    c.frame.openDialog("quoteForm", { duplicateFrom: { id: "q0" } as never, editing: null });
    expect(dialogProps("quoteForm", c.ctx())).toMatchObject({ isEditing: false, duplicateFrom: { id: "q0" } });
    (dialogProps("quoteForm", c.ctx()).onSave as (...a: unknown[]) => void)(1);
    c.frame.openDialog("cashMovement", "sangria");
    (dialogProps("cashMovement", c.ctx()).onSave as (...a: unknown[]) => void)(50, "troco");
    c.frame.openDialog("quoteConversion", { id: "q2" } as never);
    (dialogProps("quoteConversion", c.ctx()).onConfirm as (p: unknown) => void)(["pix"]);
    expect(calls).toEqual([
      ["createExpense", { value: 5 }],
      ["editExpense", "e1", { value: 6 }],
      ["saveSupplier", { name: "A" }, null],
      ["saveSupplier", { name: "B" }, "s1"],
      ["editQuote", "q1", 1, 2, 3, 4, 5, 6],
      ["saveQuote", 1],
      ["registerCashMovement", "sangria", 50, "troco"],
      ["convertQuote", { id: "q2" }, ["pix"]],
    ]);
  });

  it("give the store-credit payment the customer's debt and the redemption its points", () => {
    const c = context({
      customerStats: (id: string) => ({ saldoDevedor: id === "c1" ? 42.5 : 0 }),
      customerLoyalty: (id: string) => ({ balance: id === "c1" ? 300 : 0 }),
    });
    c.frame.openDialog("fiadoPayment", { id: "c1" } as never);
    c.frame.openDialog("redeemPoints", { id: "c1" } as never);
    expect(dialogProps("fiadoPayment", c.ctx())).toMatchObject({ customer: { id: "c1" }, saldoDevedor: 42.5 });
    expect(dialogProps("redeemPoints", c.ctx())).toMatchObject({ customer: { id: "c1" }, balance: 300 });
  });

  it("draw the cash closing only while a session is open", () => {
    const c = context();
    c.frame.openDialog("closeCash", true);
    expect(dialogRoutes.closeCash.when!(c.ctx())).toBe(false);
    expect(dialogRoutes.closeCash.when!(context({ openCashSession: { id: "s" } }).ctx())).toBe(true);
  });

  it("give the sales goal this month's goal and label and act on this month", () => {
    const calls: unknown[][] = [];
    const c = context({
      monthlyComparison: { goal: 15000, thisMonth: "2026-03" },
      saveSalesGoal: (...a: unknown[]) => calls.push(["save", ...a]),
      removeSalesGoal: (...a: unknown[]) => calls.push(["remove", ...a]),
    });
    const props = dialogProps("salesGoal", c.ctx());
    expect([props.currentTarget, props.monthLabel]).toEqual([15000, "março de 2026"]);
    (props.onSave as (t: number) => void)(20000);
    (props.onRemove as () => void)();
    expect(calls).toEqual([["save", "2026-03", 20000], ["remove", "2026-03"]]);
    expect(dialogProps("salesGoal", context().ctx()).currentTarget).toBe(0);
  });
});
