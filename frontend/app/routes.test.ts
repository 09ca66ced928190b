// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import { waiting, whole } from "../domain/figure";
import type { CashSession, Customer, Product } from "../domain/records";
import { navigationTabs } from "../features/navigation/navigationTabs";
import { createActions, type Actions } from "../store/actions";
import { createActionRoot, createFrameHolder } from "../store/actions/actionRoot";
import { createAppRoot } from "../store/root";
import type { DerivedValues } from "../store/useDerivedValues";
import { MemoryStorage } from "../testing/memoryStorage";
import { framedShop, rootShopNow } from "../testing/shops";
import { dialogRoutes } from "./dialogRoutes";
import { deliveryRoute, productFormRoute } from "./pageRoutes";
import type { RootShop } from "./shop";
import { TabScreen } from "./TabScreen";
import { tabRoutes } from "./tabRoutes";

/** A new shop's root, its actions bound to it but for `standIns`, and the frame around it. */
function framed(standIns: Partial<Actions> = {}, derived: Partial<DerivedValues> = {}) {
  const root = createAppRoot({ storage: new MemoryStorage() });
  const actions = { ...createActions(createActionRoot(root, createFrameHolder().port)), ...standIns };
  const now = (): RootShop => {
    const shop = rootShopNow(root, actions);
    return { ...shop, derived: { ...shop.derived, ...derived } };
  };
  return { root, ...framedShop(now) };
}

const product = { id: "p1", name: "Vinho" } as Product;

describe("the routing tables", () => {
  it("draw a screen for every tab the sidebar offers and for settings, on a new shop's root; nothing for an unknown id", () => {
    const { shop } = framed();
    const drawn = (tab: string) => {
      const { container } = render(createElement(TabScreen, { shop: { ...shop(), frameState: { ...shop().frameState, activeTab: tab } } }));
      const has = container.childElementCount > 0;
      cleanup();
      return has;
    };
    const tabs = [...navigationTabs.map((t) => t.id).filter((id) => id !== "delivery"), "config"];
    expect(tabs.filter((tab) => !drawn(tab))).toEqual([]);
    expect(drawn("nada")).toBe(false);
  }, 120_000);
});

describe("the callbacks the routes give", () => {
  it("open the dialogs and the page they name", () => {
    const c = framed();
    tabRoutes.dashboard.props(c.shop()).onEditGoal();
    tabRoutes.estoque.props(c.shop()).onReplenishProduct?.(product, 12);
    expect(c.store.get().dialogs).toMatchObject({ salesGoal: true, stockEntry: { product, suggestedQuantity: 12 } });
    expect(dialogRoutes.stockEntry.props(c.shop()).product).toEqual({ product, suggestedQuantity: 12 });
    tabRoutes.dashboard.props(c.shop()).onReplenishProduct(product);
    expect(dialogRoutes.stockEntry.props(c.shop()).product).toBe(product);

    tabRoutes.estoque.props(c.shop()).onEdit?.(product);
    expect(c.store.get().productFormTarget).toBe(product);
    const page = productFormRoute.props(c.shop());
    expect(page.initial).toBe(product);
    page.onDuplicate?.(product);
    expect(productFormRoute.props(c.shop()).initial).toEqual({ name: "Vinho CÓPIA", qty: 0 });
    page.onClose();
    expect(c.store.get().productFormTarget).toBeNull();
    c.frame.openProductForm("new");
    expect(productFormRoute.props(c.shop()).initial).toBeNull();
  });

  it("navigate where the screens ask", () => {
    const c = framed();
    tabRoutes.categorias.props(c.shop()).onViewProducts("cat-1");
    expect([c.root.store.get().stockCategoryFilter, c.store.get().activeTab]).toEqual(["cat-1", "estoque"]);
    deliveryRoute.props(c.shop()).onBack();
    expect(c.store.get().activeTab).toBe("dashboard");
    tabRoutes.dashboard.props(c.shop()).onExitDashboard?.();
    expect(c.store.get().activeTab).toBe("vendas");
    tabRoutes.config.props(c.shop()).onDisableCloudBackup?.();
    expect(c.root.store.get().cloudBackupFolder).toBe("");
  });

  it("pass the edited record's id to the editing action, and nothing for a new one", async () => {
    const calls: unknown[][] = [];
    const rec = (name: string) => async (...args: unknown[]) => void calls.push([name, ...args]);
    const c = framed({
      createExpense: rec("createExpense"), editExpense: rec("editExpense"), saveSupplier: rec("saveSupplier"),
      saveQuote: rec("saveQuote"), editQuote: rec("editQuote"), registerCashMovement: rec("registerCashMovement"),
      convertQuote: rec("convertQuote"),
    });
    const given = <T,>(value: unknown) => value as T;
    c.frame.openDialog("expense", "new");
    await dialogRoutes.expense.props(c.shop()).onSave(given({ value: 5 }));
    c.frame.openDialog("expense", given({ id: "e1" }));
    expect(dialogRoutes.expense.props(c.shop()).initial).toEqual({ id: "e1" });
    await dialogRoutes.expense.props(c.shop()).onSave(given({ value: 6 }));
    c.frame.openDialog("supplier", "new");
    await dialogRoutes.supplier.props(c.shop()).onSave(given({ name: "A" }));
    c.frame.openDialog("supplier", given({ id: "s1" }));
    await dialogRoutes.supplier.props(c.shop()).onSave(given({ name: "B" }));
    c.frame.openDialog("quoteForm", { duplicateFrom: null, editing: given({ id: "q1" }) });
    expect(dialogRoutes.quoteForm.props(c.shop())).toMatchObject({ isEditing: true, duplicateFrom: { id: "q1" } });
    await (dialogRoutes.quoteForm.props(c.shop()).onSave as (...a: unknown[]) => unknown)(1, 2, 3, 4, 5, 6);
    c.frame.openDialog("quoteForm", { duplicateFrom: given({ id: "q0" }), editing: null });
    expect(dialogRoutes.quoteForm.props(c.shop())).toMatchObject({ isEditing: false, duplicateFrom: { id: "q0" } });
    await (dialogRoutes.quoteForm.props(c.shop()).onSave as (...a: unknown[]) => unknown)(1);
    c.frame.openDialog("cashMovement", "sangria");
    await dialogRoutes.cashMovement.props(c.shop()).onSave(50, "troco");
    c.frame.openDialog("quoteConversion", given({ id: "q2" }));
    await dialogRoutes.quoteConversion.props(c.shop()).onConfirm(given(["pix"]));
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

  it.each([
    ["whole", whole((id: string) => ({ saldoDevedor: id === "c1" ? 42.5 : 0 })), whole((id: string) => ({ balance: id === "c1" ? 300 : 0 })), whole(42.5), whole(300)],
    ["waiting", waiting, waiting, waiting, waiting],
  ] as const)("give the store-credit payment the customer's debt and the redemption its points, %s as the figures are", (_, stats, loyalty, debt, points) => {
    const c = framed({}, {
      customerStats: stats as unknown as DerivedValues["customerStats"],
      customerLoyalty: loyalty as unknown as DerivedValues["customerLoyalty"],
    });
    c.frame.openDialog("fiadoPayment", { id: "c1" } as never);
    c.frame.openDialog("redeemPoints", { id: "c1" } as never);
    expect(dialogRoutes.fiadoPayment.props(c.shop())).toMatchObject({ customer: { id: "c1" }, saldoDevedor: debt });
    expect(dialogRoutes.redeemPoints.props(c.shop())).toMatchObject({ customer: { id: "c1" }, balance: points });
    // The register reads the same figures for its customer.
    const sale = dialogRoutes.sale.props(c.shop());
    expect([sale.customerStats?.("c1"), sale.customerLoyalty?.("c1")]).toEqual(
      debt.whole ? [whole({ saldoDevedor: 42.5 }), whole({ balance: 300 })] : [waiting, waiting],
    );
  });

  it("draw the cash closing only while a session is open", () => {
    const c = framed();
    c.frame.openDialog("closeCash", true);
    expect(dialogRoutes.closeCash.when?.(c.shop())).toBe(false);
    const session = { id: "s", openedAt: new Date().toISOString(), openingAmount: 0 } as CashSession;
    const open = framed({}, { openCashSession: session, cashExpectedForSession: () => whole({ expected: 12 }) as never });
    expect(dialogRoutes.closeCash.when?.(open.shop())).toBe(true);
    // A session opened today: its sales and its expected cash are whole at once.
    expect(dialogRoutes.closeCash.props(open.shop())).toMatchObject({ expected: whole(12), shiftSales: whole([]) });
    const older = framed({}, { openCashSession: session, cashExpectedForSession: () => waiting });
    expect(dialogRoutes.closeCash.props(older.shop()).expected).toBe(waiting);
  });

  it("give the sales goal this month's stored goal and label and act on this month, without waiting for the history", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: new Date(2026, 2, 31, 20, 0) });
    try {
      const calls: unknown[][] = [];
      const c = framed(
        {
          saveSalesGoal: async (...a: unknown[]) => void calls.push(["save", ...a]),
          removeSalesGoal: async (...a: unknown[]) => void calls.push(["remove", ...a]),
        },
        // The month compared with the last waits; the goal is read from the stored goals.
        { monthlyComparison: waiting, goalsByMonth: new Map([["2026-02", 9000], ["2026-03", 15000]]) },
      );
      const props = dialogRoutes.salesGoal.props(c.shop());
      expect([props.currentTarget, props.monthLabel]).toEqual([15000, "março de 2026"]);
      expect(tabRoutes.dashboard.props(c.shop()).monthGoal).toBe(15000);
      await props.onSave(20000);
      await props.onRemove();
      expect(calls).toEqual([["save", "2026-03", 20000], ["remove", "2026-03"]]);
      expect(dialogRoutes.salesGoal.props(framed().shop()).currentTarget).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("the tab under the register", () => {
  it("stays as drawn while the register covers it, catches up once it closes, and changes with the tab", () => {
    const c = framed();
    const on = (tab: string) => ({ ...c.shop(), frameState: { ...c.shop().frameState, activeTab: tab } });
    const view = render(createElement(TabScreen, { shop: on("clientes") }));
    c.frame.openDialog("sale", true);
    c.root.store.set({ customers: [{ id: "c9", name: "Zuleica", createdAt: "2025-01-01T12:00:00.000Z" } as Customer] });
    view.rerender(createElement(TabScreen, { shop: on("clientes") }));
    expect(view.container.textContent).toContain("Total de clientes0");
    c.frame.closeDialog("sale");
    view.rerender(createElement(TabScreen, { shop: on("clientes") }));
    expect(view.container.textContent).toContain("Total de clientes1");

    c.frame.openDialog("sale", true);
    view.rerender(createElement(TabScreen, { shop: on("estoque") }));
    expect(view.container.querySelector("[data-screen=CustomersScreen]")).toBeNull();
    cleanup();
  });
});
