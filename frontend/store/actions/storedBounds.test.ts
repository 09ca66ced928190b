// Typed dates, money amounts and the doses' give-away, refused by every action
// that stores them: the refusal's words, nothing written, the dialog left open.
process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { amountAboveLimitText, invalidBirthdayText, invalidDateText } from "../../domain/bounds";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { expenseFormInstant } from "../../features/finance/expenseFormDates";
import type { CartItem } from "../../domain/cart";
import { discountLimitText } from "../../domain/discountLimit";
import type { DoseRequest } from "../../features/sales/dose/doseRequest";
import { addDoseLines } from "../../features/sales/register/cartLines";
import { openShop, type OpenShop, type Shop } from "./testing/shop";
import type { Actions } from "./index";

const fresh = useFreshDb();
let shop: OpenShop | null = null;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-12-16T10:00:00-03:00"));
});
afterEach(() => {
  shop?.root.detach();
  shop = null;
  vi.useRealTimers();
});

type Fn = (...args: unknown[]) => Promise<unknown>;

const whisky = { id: "whisky", brand: "Old Parr", name: "12 anos", categoryId: "whisky", price: 59.9, cost: 30, volumeMl: 998, qty: 3 };
const beer = { id: "beer", brand: "Skol", name: "Lata 350ml", price: 5, qty: 20 };
const shopRows: Shop = {
  products: [whisky, beer],
  customers: [{ id: "ana", name: "Ana", creditLimit: 500 }],
  operators: [{ id: "bia", name: "Bia", role: "cashier", discountLimitPct: 5 }],
  statements: [
    "INSERT INTO cash_sessions (id, opened_at, opening_amount) VALUES ('caixa', '2026-12-16T11:00:00.000Z', 100)",
    `INSERT INTO sale_payments (id, sale_id, method, value, date, reconciliation_status)
     VALUES ('pg1', 'venda-abc123', 'credito', 200, '2026-12-16T12:00:00.000Z', 'pending')`,
  ],
};

/** 150 ml of the 998 ml whisky for `price`, as the dose builder hands it to the cart. */
function doseCart(price: number): CartItem[] {
  const request: DoseRequest = { baseId: "whisky", baseMl: 150, mixerId: null, mixerMl: 250, secondMixerId: null, secondMixerMl: 100, iceType: "coco", price };
  const products = new Map([[whisky.id, { ...whisky, packages: [] } as never]]);
  return [...addDoseLines([], products, request, "dose-1")];
}

const cash = (value: number) => ({ method: "dinheiro", value });
const product = (fields: Record<string, unknown>) => ({ name: "Vodka", brand: "Absolut", categoryId: "vodka", cost: 40, price: 90, qty: 0, unit: "un", ...fields });
const bill = (fields: Record<string, unknown>) => ({ description: "Aluguel", value: 1500, dueDate: "2026-12-20", ...fields });

const cases: { name: string; action: keyof Actions; args: unknown[]; refusal: string; thrown?: boolean; operator?: string }[] = [
  { name: "a dose at R$ 0,01 under a 5% limit", action: "registerSale", args: [{ cart: doseCart(0.01), payments: [cash(0.01)] }], refusal: discountLimitText(5), thrown: true, operator: "bia" },
  { name: "a dose at R$ 8,54 under a 5% limit", action: "registerSale", args: [{ cart: doseCart(8.54), payments: [cash(8.54)] }], refusal: discountLimitText(5), thrown: true, operator: "bia" },
  { name: "a sale paid with R$ 1e9", action: "registerSale", args: [{ cart: [{ productId: "beer", qty: 1 }], payments: [cash(1e9)] }], refusal: amountAboveLimitText, thrown: true },
  {
    name: "a sale on store credit due in 2101",
    action: "registerSale",
    args: [{ cart: [{ productId: "beer", qty: 2 }], payments: [{ method: "fiado", value: 10, dueDate: "2101-01-10" }], customerId: "ana" }],
    refusal: invalidDateText,
    thrown: true,
  },
  { name: "an expense dated 275760-09-13", action: "createExpense", args: [{ categoria: "Outros", value: 10, date: expenseFormInstant("275760-09-13") }], refusal: invalidDateText },
  { name: "an expense dated 0001-01-01", action: "createExpense", args: [{ categoria: "Outros", value: 10, date: expenseFormInstant("0001-01-01") }], refusal: invalidDateText },
  { name: "an expense dated 20266-12-16", action: "createExpense", args: [{ categoria: "Outros", value: 10, date: expenseFormInstant("20266-12-16") }], refusal: invalidDateText },
  { name: "an expense of 1e308", action: "createExpense", args: [{ categoria: "Outros", value: 1e308, date: expenseFormInstant("2026-12-16") }], refusal: amountAboveLimitText },
  { name: "a bill due in 1999", action: "createBill", args: [bill({ dueDate: "1999-12-31" })], refusal: invalidDateText },
  { name: "a bill due in 20266", action: "createBill", args: [bill({ dueDate: "20266-12-16" })], refusal: invalidDateText },
  { name: "instalments running past 2100", action: "createBill", args: [bill({ dueDate: "2100-12-10", installments: 2 })], refusal: invalidDateText },
  { name: "a bill of 1e9", action: "createBill", args: [bill({ value: 1e9 })], refusal: amountAboveLimitText },
  { name: "a birthday in 275760", action: "saveCustomer", args: [{ name: "Caio", birthday: "275760-09-13" }], refusal: invalidBirthdayText },
  { name: "a birthday tomorrow", action: "saveCustomer", args: [{ name: "Caio", birthday: "2026-12-17" }], refusal: invalidBirthdayText },
  { name: "a credit limit of 1e9", action: "saveCustomer", args: [{ name: "Caio", creditLimit: "1000000000" }], refusal: amountAboveLimitText },
  { name: "a store-credit payment of 1e308", action: "receiveFiadoPayment", args: ["ana", 1e308], refusal: amountAboveLimitText },
  { name: "a deposit of 1e308", action: "registerCashMovement", args: ["suprimento", 1e308], refusal: amountAboveLimitText },
  { name: "a withdrawal of 1e9", action: "registerCashMovement", args: ["sangria", 1e9], refusal: amountAboveLimitText },
  { name: "a count of 1e308", action: "closeCash", args: [1e308], refusal: amountAboveLimitText },
  { name: "a product priced 1e9", action: "createProduct", args: [product({ price: 1e9 })], refusal: amountAboveLimitText },
  { name: "a product costing 1e308", action: "saveProduct", args: [product({ cost: 1e308 })], refusal: amountAboveLimitText },
  { name: "a pack priced 1e9", action: "createProduct", args: [product({ packages: [{ name: "Caixa", unitsPerPresentation: 6, price: 1e9, active: true }] })], refusal: amountAboveLimitText },
  { name: "a price raise past the bound", action: "bulkAdjustPrice", args: [["whisky", "beer"], 2e9, "fixed"], refusal: amountAboveLimitText },
  {
    name: "an NF-e row costing 1e9",
    action: "confirmNfeEntry",
    args: [[{ code: "A1", barcode: "", name: "VODKA", unit: "un", qty: 6, unitCost: 1e9, matchedProductId: null, presentationId: "", categoryId: "vodka", price: 90 }], "77"],
    refusal: amountAboveLimitText,
  },
  { name: "a product expiring in 2101", action: "createProduct", args: [product({ expiryDate: "2101-01-01" })], refusal: invalidDateText },
  { name: "a stock entry expiring in 0001", action: "registerStockEntry", args: [{ productId: "beer", qty: 6, expiryDate: "0001-01-01" }], refusal: invalidDateText },
  { name: "a batch line expiring in 2101", action: "registerBatchEntry", args: [[{ productId: "beer", qty: 6 }, { productId: "whisky", qty: 1, expiryDate: "2101-05-01" }]], refusal: invalidDateText },
  {
    name: "a settlement dated 2101",
    action: "updateReceivable",
    args: [{ id: "pg1", saleId: "venda-abc123", value: 200, reconciliationStatus: "settled", settledAt: "2101-01-01" }],
    refusal: invalidDateText,
  },
  {
    name: "a receivable fee of 1e9",
    action: "updateReceivable",
    args: [{ id: "pg1", saleId: "venda-abc123", value: 200, reconciliationStatus: "pending", feeValue: 1e9 }],
    refusal: amountAboveLimitText,
  },
];

describe("refused before any write", () => {
  it.each(cases)("$name", async ({ action, args, refusal, thrown, operator }) => {
    shop = await openShop(fresh.db, { ...shopRows, activeOperatorId: operator });
    const before = await snapshot(fresh.db);
    const memory = shop.root.store.get();
    const answer = (shop.actions[action] as unknown as Fn)(...args);
    if (thrown) await expect(answer).rejects.toThrow(refusal);
    else await answer;
    expect(shop.notices).toEqual([["error", refusal]]);
    expect(await snapshot(fresh.db)).toEqual(before);
    for (const list of ["movements", "salePayments", "products", "lots", "bills", "customers", "cashSessions", "cashMovements"] as const) {
      expect(shop.root.store.get()[list]).toBe(memory[list]);
    }
    // The dialog stays open for a correction.
    expect(shop.frameCalls.filter(([call]) => call === "closeDialog" || call === "closeProductForm")).toEqual([]);
  });
});

describe("stored at the bounds", () => {
  it("opens the drawer with R$ 999.999.999,99 and refuses a cent more", async () => {
    shop = await openShop(fresh.db, { statements: [] });
    await (shop.actions.openCash as unknown as Fn)(1e9);
    expect(shop.notices).toEqual([["error", amountAboveLimitText]]);
    await (shop.actions.openCash as unknown as Fn)(999999999.99);
    expect(await fresh.row("SELECT opening_amount FROM cash_sessions")).toEqual({ opening_amount: 999999999.99 });
  });

  it("takes the last day of 2100, a birthday in 1950 and an expense typed for 2000", async () => {
    shop = await openShop(fresh.db, shopRows);
    const act = shop.actions as unknown as Record<string, Fn>;
    await act.createBill(bill({ dueDate: "2100-12-31" }));
    await act.saveCustomer({ name: "Caio", birthday: "1950-05-20" });
    await act.createExpense({ categoria: "Outros", value: 10, date: expenseFormInstant("2000-01-01") });
    expect(shop.notices.filter(([type]) => type === "error")).toEqual([]);
    expect(await fresh.row("SELECT due_date FROM bills")).toEqual({ due_date: "2100-12-31" });
    expect(await fresh.row("SELECT birthday FROM customers WHERE name = 'Caio'")).toEqual({ birthday: "1950-05-20" });
    expect(await fresh.row("SELECT date FROM movements WHERE type = 'despesa'")).toEqual({ date: "2000-01-01T14:00:00.000Z" });
  });

  it("sells the dose at R$ 8,55 under a 5% limit with its movement as before: no discount stored", async () => {
    shop = await openShop(fresh.db, { ...shopRows, activeOperatorId: "bia" });
    const id = await (shop.actions.registerSale as unknown as Fn)({ cart: doseCart(8.55), payments: [cash(8.55)] });
    expect(id).toEqual(expect.any(String));
    expect(await fresh.rows("SELECT qty, value, base_value, discount_amount FROM movements WHERE sale_id = $1", [id])).toEqual([
      { qty: 150 / 998, value: 8.55, base_value: 8.55, discount_amount: 0 },
    ]);
  });
});
