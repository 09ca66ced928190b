import { describe, expect, it } from "vitest";
import { formatCurrency } from "../../../domain/money";
import { initialSaleRegister, saleRegisterReducer, type SaleRegisterAction, type SaleRegisterState } from "./saleRegister";
import { FIADO_NEEDS_CUSTOMER } from "./salePayments";
import { indexOf, pack, product } from "./testing/saleProducts";

const f12 = pack("f12", "skol", { name: "Fardo", unitsPerPresentation: 12, price: 54 });
const skol = product("skol", { price: 5, qty: 30, packages: [f12] });
const gelo = product("gelo", { price: 10, qty: 5 });
const byId = indexOf([skol, gelo]);

const fresh = () => initialSaleRegister("2026-04-17");
const run = (actions: SaleRegisterAction[], from: SaleRegisterState = fresh()) => actions.reduce(saleRegisterReducer, from);

const add = (productId: string, qty: number): SaleRegisterAction => ({ type: "add", byId, productId, qty });
const type = (kind: "value" | "discount" | "addition" | "quantity", text: string) => ({ type: kind, text }) as SaleRegisterAction;
const pay = (remaining: number, customer: { id: string; creditLimit?: unknown } | null = null, debt = 0): SaleRegisterAction => ({
  type: "addPayment",
  remaining,
  customer,
  debt,
});
const unit = (productId: string, qty: number) => ({ productId, qty, unitsPerPresentation: 1 });
const cash = (value: number) => ({ method: "dinheiro", value });
const ana = { id: "ana", creditLimit: 100 };

type Case = [name: string, actions: SaleRegisterAction[], expected: Partial<SaleRegisterState>];

describe("saleRegisterReducer", () => {
  it.each<Case>([
    ["adds of one product merge into its line", [add("skol", 1), add("skol", 2)], { cart: [unit("skol", 3)] }],
    ["an add beyond the stock adds nothing", [add("gelo", 4), add("gelo", 2)], { cart: [unit("gelo", 4)] }],
    [
      "the chosen pack goes in at the typed quantity and the selection clears",
      [{ type: "select", productId: "skol" }, { type: "choosePack", packId: "f12" }, type("quantity", "2"), { type: "addChosen", byId }],
      { cart: [{ productId: "skol", qty: 2, price: 54, presentationId: "f12", presentationName: "Fardo", unitsPerPresentation: 12 }], selectedId: null, packId: null, quantityText: "1" },
    ],
    ["the chosen quantity is held to the stock", [{ type: "select", productId: "gelo" }, type("quantity", "9"), { type: "addChosen", byId }], { cart: [unit("gelo", 5)] }],
    ["an unreadable quantity adds nothing and clears the selection", [{ type: "select", productId: "gelo" }, type("quantity", "1,2,3"), { type: "addChosen", byId }], { cart: [], selectedId: null }],
    ["choosing a pack starts its quantity at 1", [{ type: "select", productId: "skol" }, type("quantity", "7"), { type: "choosePack", packId: "f12" }], { selectedId: "skol", packId: "f12", quantityText: "1" }],
    ["a new product drops the chosen pack", [{ type: "select", productId: "skol" }, { type: "choosePack", packId: "f12" }, { type: "select", productId: "gelo" }], { selectedId: "gelo", packId: null }],
    ["a line's + stops at the stock", [add("gelo", 4), { type: "changeLine", byId, index: 0, delta: 1 }, { type: "changeLine", byId, index: 0, delta: 1 }], { cart: [unit("gelo", 5)] }],
    ["a line removed leaves the others", [add("skol", 1), add("gelo", 1), { type: "removeLine", index: 0 }], { cart: [unit("gelo", 1)] }],
    ["a new customer clears the points typed", [{ type: "customer", customerId: "ana" }, { type: "points", text: "20", most: 50 }, { type: "customer", customerId: "bia" }], { customerId: "bia", pointsText: "" }],
  ])("cart and selection: %s", (_, actions, expected) => {
    expect(run(actions)).toMatchObject(expected);
  });

  it.each<Case>([
    ["the mode switch keeps the typed discount", [type("discount", "10"), { type: "discountMode", mode: "reais" }], { discountMode: "reais", discountText: "10" }],
    ["a percent discount that does not read stops the confirm", [type("discount", "1,2,3"), { type: "save" }], { discountMode: "percent", adjustmentsChecked: true, busy: false }],
    ["a reais discount that does not read stops the confirm", [{ type: "discountMode", mode: "reais" }, type("discount", "dez"), { type: "save" }], { adjustmentsChecked: true, busy: false }],
    ["an addition that does not read stops the confirm", [type("addition", "x"), { type: "save" }], { adjustmentsChecked: true, busy: false }],
    ["points that are not whole stop the confirm", [{ type: "points", text: "1,5", most: 50 }, { type: "save" }], { pointsText: "1,5", adjustmentsChecked: true, busy: false }],
    ["typing the discount again clears the check", [type("discount", "x"), { type: "save" }, type("discount", "5")], { discountText: "5", adjustmentsChecked: false }],
    ["typing the addition again clears the check", [type("addition", "x"), { type: "save" }, type("addition", "2")], { adjustmentsChecked: false }],
    ["readable adjustments make the confirm busy and clear the message", [type("discount", "10"), type("addition", "2,50"), pay(10), { type: "save" }], { busy: true, paymentMessage: "" }],
    ["points above the most usable are held to it", [{ type: "points", text: "500", most: 120 }], { pointsText: "120" }],
    ["points with a sign stay to be named", [{ type: "points", text: "-3", most: 120 }], { pointsText: "-3" }],
    ["points within the most usable stay as typed", [{ type: "points", text: "0120", most: 120 }], { pointsText: "0120" }],
    ["points that do not read stay to be named", [{ type: "points", text: "abc", most: 120 }], { pointsText: "abc" }],
  ])("discounts and adjustments: %s", (_, actions, expected) => {
    expect(run(actions)).toMatchObject(expected);
  });

  it.each<Case>([
    ["Adicionar appends the typed value, at most what remains", [type("value", "50"), pay(30)], { payments: [cash(30)], valueText: "", paymentMessage: "" }],
    ["a value that does not read is named and appends nothing", [type("value", "12,3,4"), pay(30)], { payments: [], valueChecked: true, valueText: "12,3,4" }],
    ["typing the value again clears its check", [type("value", "x"), pay(30), type("value", "3")], { valueChecked: false }],
    ["fiado without a customer appends nothing and says why", [{ type: "method", method: "fiado" }, type("value", "10"), pay(10)], { payments: [], paymentMessage: FIADO_NEEDS_CUSTOMER }],
    [
      "fiado beyond the customer's limit appends nothing and says what is left",
      [{ type: "method", method: "fiado" }, type("value", "30"), pay(30, ana, 80)],
      { payments: [], paymentMessage: `O limite disponível desse cliente é ${formatCurrency(20)}.` },
    ],
    [
      "fiado within the limit carries the due date",
      [{ type: "method", method: "fiado" }, { type: "dueDate", dueDate: "2026-05-01" }, type("value", "20"), pay(30, ana, 80)],
      { payments: [{ method: "fiado", value: 20, dueDate: "2026-05-01" }] },
    ],
    [
      "a terminal's approval records what it charged",
      [{ type: "method", method: "credito" }, type("value", "40"), { type: "addTerminalPayment", details: { method: "credito", provider: "pagbank_plugpag", transactionCode: "T1", amount: 12.345 } }],
      { payments: [{ method: "credito", value: 12.35, terminal: "pagbank_plugpag", provider: "pagbank_plugpag", transactionCode: "T1" }], valueText: "" },
    ],
    ["a payment removed leaves the others", [type("value", "5"), pay(20), type("value", "7"), pay(15), { type: "removePayment", index: 0 }], { payments: [cash(7)] }],
    ["what remains is offered in the empty value field", [{ type: "offer", remaining: 12.5 }], { valueText: "12,50" }],
    ["the offer follows what remains while nobody typed over it", [{ type: "offer", remaining: 12.5 }, { type: "offer", remaining: 8 }], { valueText: "8,00" }],
    ["a typed value stays when what remains changes", [{ type: "offer", remaining: 12.5 }, type("value", "20"), { type: "offer", remaining: 8 }], { valueText: "20" }],
    ["nothing is offered when nothing remains", [type("value", ""), { type: "offer", remaining: 0 }], { valueText: "" }],
  ])("payment lines: %s", (_, actions, expected) => {
    expect(run(actions)).toMatchObject(expected);
  });

  it.each<[string, SaleRegisterAction]>([
    ["an add of a product not on sale", add("vinho", 1)],
    ["an add of nothing", add("skol", 0)],
    ["a value of nothing", pay(10)],
    ["the removal of a line that is not there", { type: "removeLine", index: 3 }],
    ["the removal of a payment that is not there", { type: "removePayment", index: 0 }],
    ["a second confirm while the first is on its way", { type: "save" }],
  ])("%s leaves the very state", (_, action) => {
    const busy = { ...fresh(), busy: true };
    const before = action.type === "save" ? busy : fresh();
    expect(saleRegisterReducer(before, action)).toBe(before);
  });

  describe("reset", () => {
    const filled = run([
      add("skol", 2),
      { type: "select", productId: "gelo" },
      type("quantity", "3"),
      { type: "customer", customerId: "ana" },
      { type: "points", text: "10", most: 50 },
      { type: "discountMode", mode: "reais" },
      type("discount", "1"),
      type("addition", "x"),
      { type: "method", method: "pix" },
      type("value", "4"),
      pay(9),
      { type: "save" },
      type("addition", "0,50"),
      { type: "dueDate", dueDate: "2026-06-30" },
      { type: "charge", charge: { kind: "pix", value: 5 } },
      { type: "save" },
    ]);

    it.each<[string, SaleRegisterAction, SaleRegisterState]>([
      ["a written sale starts a new one with the new fiado date, the overlays as they were", { type: "saved", dueDate: "2026-05-20" }, { ...initialSaleRegister("2026-05-20"), charge: { kind: "pix", value: 5 } }],
      ["a rejection keeps the sale and shows its text", { type: "unsaved", message: "Estoque insuficiente" }, { ...filled, busy: false, paymentMessage: "Estoque insuficiente" }],
      ["an answer of nothing keeps the sale as it is", { type: "unsaved" }, { ...filled, busy: false }],
    ])("%s", (_, action, expected) => {
      expect(filled).toMatchObject({ busy: true, cart: [unit("skol", 2)], payments: [{ method: "pix", value: 4 }] });
      expect(saleRegisterReducer(filled, action)).toEqual(expected);
    });
  });
});
