import { describe, expect, it } from "vitest";
import type { Product } from "../domain/records";
import { createLeaveGuards, discardPaymentsQuestion, type LeaveGuardState } from "../store/leaveGuard";
import { closedDialogSlots, dialogSlotOrder, isSlotOpen, type DialogSlots } from "../store/dialogSlots";
import { createFrameActions, type FrameStore } from "./frameActions";
import { initialFrameState, type FrameState } from "./frameState";

function storeOf(state: FrameState): FrameStore {
  let current = state;
  return {
    get: () => current,
    set(patch) {
      current = { ...current, ...(typeof patch === "function" ? patch(current) : patch) };
    },
  };
}

/** A frame with every dialog open, or those given, and a recording confirm. */
function frame(options: { dialogs?: Partial<DialogSlots>; can?: (p: string) => boolean; answer?: boolean; locked?: boolean } = {}) {
  const store = storeOf({
    ...initialFrameState({ navigationLayout: null, shortcuts: null }),
    dialogs: { ...closedDialogSlots, ...options.dialogs },
  });
  const toasts: [string, string | undefined][] = [];
  const questions: string[] = [];
  let endEvent = () => {};
  const guards = createLeaveGuards(
    (q) => {
      questions.push(q);
      return options.answer ?? false;
    },
    (done) => (endEvent = done),
  );
  const actions = createFrameActions({
    store,
    can: options.can ?? (() => true),
    locked: () => options.locked ?? false,
    notify: (msg, type) => toasts.push([msg, type]),
    guards,
  });
  return { store, actions, toasts, questions, guards, endEvent: () => endEvent() };
}

const product = { id: "p1", name: "Cerveja" } as Product;
const everyDialogOpen: DialogSlots = {
  request: true, sale: true, expense: "new", bill: "new", supplier: "new", combo: "new", team: true, salesGoal: true,
  labelPrint: true, legacyPackReview: true, stockEntry: { product }, loss: true, nfeImport: { items: [] } as never, category: "new",
  customer: "new", fiadoPayment: { id: "c" } as never, redeemPoints: { id: "c" } as never, saleReceipt: { id: "s" } as never,
  quoteForm: { duplicateFrom: null, editing: null }, quoteConversion: { id: "q" } as never, openCash: true,
  cashMovement: "sangria", closeCash: true,
};

describe("navigate", () => {
  it("closes the page and the main area's dialogs, and leaves the loss, legacy review, team and goal dialogs", () => {
    const { store, actions } = frame({ dialogs: everyDialogOpen });
    store.set({ productFormTarget: product, productFormPrefill: "Vinho", shortcutsOpen: true, menuOnWideView: true });
    expect(actions.navigate("estoque")).toBe(true);
    const s = store.get();
    const open = dialogSlotOrder.filter((id) => isSlotOpen(s.dialogs, id));
    expect(open).toEqual(["team", "salesGoal", "legacyPackReview", "loss"]);
    expect(s).toMatchObject({ activeTab: "estoque", productFormTarget: null, productFormPrefill: "", shortcutsOpen: true, menuOnWideView: false });
  });

  it("refuses a tab the operator may not open and changes nothing", () => {
    const { store, actions, toasts } = frame({ dialogs: { stockEntry: { product } }, can: (p) => p !== "financial" });
    const before = store.get();
    expect(actions.navigate("contas")).toBe(false);
    expect(store.get()).toBe(before);
    expect(toasts).toEqual([["Este operador não tem acesso a esta área.", "error"]]);
  });

  it("folds the Mais group on a primary tab only; settings and unknown ids go through", () => {
    const { store, actions } = frame();
    store.set({ moreOpen: true });
    actions.navigate("pedidos");
    expect(store.get()).toMatchObject({ activeTab: "pedidos", moreOpen: true });
    actions.navigate("caixa");
    expect(store.get()).toMatchObject({ activeTab: "caixa", moreOpen: false });
    actions.navigate("config");
    expect(store.get().activeTab).toBe("config");
    actions.navigate("nowhere");
    expect(store.get().activeTab).toBe("nowhere");
  });
});

describe("Escape", () => {
  it("navigates to the active tab and closes the operator panel, the goal and the shortcut list", () => {
    const { store, actions } = frame({ dialogs: { team: true, salesGoal: true, loss: true, stockEntry: { product } } });
    store.set({ activeTab: "estoque", shortcutsOpen: true });
    actions.escape();
    expect(store.get()).toMatchObject({ activeTab: "estoque", shortcutsOpen: false });
    expect(dialogSlotOrder.filter((id) => isSlotOpen(store.get().dialogs, id))).toEqual(["loss"]);
  });

  it("on a tab the operator may no longer open shows the refusal and still closes the three", () => {
    const { store, actions, toasts } = frame({ dialogs: { team: true, stockEntry: { product } }, can: (p) => p !== "dashboard" });
    store.set({ activeTab: "relatorios", shortcutsOpen: true });
    actions.escape();
    expect(toasts).toEqual([["Este operador não tem acesso a esta área.", "error"]]);
    expect(store.get().dialogs).toMatchObject({ team: false, stockEntry: { product } });
    expect(store.get().shortcutsOpen).toBe(false);
  });
});

describe("the leave guard of the point-of-sale screen", () => {
  const paths = {
    navigate: (a: ReturnType<typeof frame>["actions"]) => a.navigate("estoque"),
    escape: (a: ReturnType<typeof frame>["actions"]) => a.keyDown({ key: "Escape", target: "other" }),
    slotClose: (a: ReturnType<typeof frame>["actions"]) => a.closeDialog("sale"),
  };
  const cases: [LeaveGuardState, keyof typeof paths, boolean, boolean, number][] = [];
  for (const path of Object.keys(paths) as (keyof typeof paths)[]) {
    for (const answer of [true, false]) {
      cases.push(["idle", path, answer, false, 0]);
      cases.push(["charging", path, answer, true, 0]);
      cases.push(["unsavedPayments", path, answer, !answer, 1]);
    }
  }

  it.each(cases)("%s, %s, confirm answers %s: stays open %s, asks %i time(s)", (guard, path, answer, staysOpen, asked) => {
    const f = frame({ dialogs: { sale: true }, answer });
    f.guards.set({}, guard);
    paths[path](f.actions);
    expect(f.store.get().dialogs.sale).toBe(staysOpen);
    expect(f.questions).toEqual(Array(asked).fill(discardPaymentsQuestion));
  });

  it("a kept screen keeps the tab too, and the dialogs beside it", () => {
    const f = frame({ dialogs: { sale: true, stockEntry: { product } } });
    f.guards.set({}, "charging");
    f.actions.navigate("estoque");
    expect(f.store.get()).toMatchObject({ activeTab: "vendas", dialogs: { sale: true, stockEntry: { product } } });
  });

  it("combines two callers: charging over unsaved payments over idle, until the charging one goes", () => {
    const f = frame({ dialogs: { sale: true }, answer: false });
    const screen = {};
    const checkout = {};
    f.guards.set(screen, "unsavedPayments");
    f.guards.set(checkout, "charging");
    expect(f.guards.state()).toBe("charging");
    f.actions.closeDialog("sale");
    expect(f.questions).toEqual([]);
    f.endEvent();
    f.guards.remove(checkout);
    expect(f.guards.state()).toBe("unsavedPayments");
    f.actions.closeDialog("sale");
    expect(f.questions).toHaveLength(1);
    expect(f.store.get().dialogs.sale).toBe(true);
  });

  it.each([
    ["the window's handler first", ["window", "screen"]],
    ["the screen's own Escape first", ["screen", "window"]],
  ] as const)("asks once for one Escape that reaches both listeners (%s)", (_name, order) => {
    const f = frame({ dialogs: { sale: true }, answer: false });
    f.guards.set({}, "unsavedPayments");
    for (const listener of order) {
      if (listener === "window") f.actions.keyDown({ key: "Escape", target: "other" });
      else f.actions.closeDialog("sale");
    }
    expect(f.questions).toHaveLength(1);
    expect(f.store.get().dialogs.sale).toBe(true);
    f.endEvent();
    f.actions.closeDialog("sale");
    expect(f.questions).toHaveLength(2);
  });

  it("a dialog that holds no money closes without asking", () => {
    const f = frame({ dialogs: { sale: true, expense: "new" } });
    f.guards.set({}, "charging");
    f.actions.closeDialog("expense");
    expect(f.store.get().dialogs).toMatchObject({ sale: true, expense: null });
    expect(f.questions).toEqual([]);
  });
});

describe("the key handler on the frame", () => {
  it("uses the operator current at the key press", () => {
    let canStock = true;
    const store = storeOf(initialFrameState({ navigationLayout: null, shortcuts: null }));
    const toasts: string[] = [];
    const actions = createFrameActions({
      store,
      can: (p) => p !== "stock" || canStock,
      locked: () => false,
      notify: (m) => toasts.push(m),
      guards: createLeaveGuards(() => true),
    });
    expect(actions.keyDown({ key: "4", target: "other" })).toBe(true);
    expect(store.get().activeTab).toBe("estoque");
    actions.navigate("vendas");
    canStock = false;
    expect(actions.keyDown({ key: "4", target: "other" })).toBe(true);
    expect(store.get().activeTab).toBe("vendas");
    expect(toasts).toEqual(["Este operador não tem acesso a esta área."]);
  });

  it("opens the point of sale with n, leaves a scan to it, toggles the list with ?, and does nothing while locked", () => {
    const f = frame();
    f.actions.keyDown({ key: "n", target: "other" });
    expect(f.store.get().dialogs.sale).toBe(true);
    expect(f.actions.keyDown({ key: "4", target: "other" })).toBe(false);
    expect(f.store.get()).toMatchObject({ activeTab: "vendas", dialogs: { sale: true } });
    f.actions.keyDown({ key: "Escape", target: "other" });
    expect(f.store.get().dialogs.sale).toBe(false);
    f.actions.keyDown({ key: "?", target: "other" });
    expect(f.store.get().shortcutsOpen).toBe(true);
    f.actions.keyDown({ key: "?", target: "other" });
    expect(f.store.get().shortcutsOpen).toBe(false);

    const locked = frame({ locked: true, dialogs: { team: true } });
    for (const key of ["n", "1", "?", "Escape"]) expect(locked.actions.keyDown({ key, target: "other" })).toBe(false);
    expect(locked.store.get()).toMatchObject({ activeTab: "vendas", shortcutsOpen: false, dialogs: { sale: false, team: true } });
  });

  it("leaves the tab, sale and list keys alone while the product page is open", () => {
    const f = frame({ dialogs: {} });
    f.actions.openProductForm(product);
    for (const key of ["4", "n", "?"]) expect(f.actions.keyDown({ key, target: "other" })).toBe(false);
    expect(f.store.get()).toMatchObject({ activeTab: "vendas", productFormTarget: product, shortcutsOpen: false, dialogs: { sale: false } });
  });

  it("reopens the product page on a copy without id and without stock", () => {
    const f = frame();
    f.actions.openProductForm(product);
    f.actions.duplicateProduct({ ...product, qty: 24, price: 4.99 });
    expect(f.store.get().productFormTarget).toEqual({ name: "Cerveja CÓPIA", qty: 0, price: 4.99 });
  });
});
