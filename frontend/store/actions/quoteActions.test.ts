process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { listQuotes } from "../../data/quotes";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import type { Quote } from "../../domain/records";
import { saveFailedText } from "./actionRoot";
import { nextFollowUp } from "./quoteActions";
import { expectLotsMatchQuantities, openShop, type OpenShop } from "./testing/shop";
import type { Actions } from "./index";
import { fixture } from "../../testing/fixture";

const fresh = useFreshDb();
let shop: OpenShop | null = null;
const NOW = new Date("2025-03-10T22:30:00-03:00");
const DAY = 86_400_000;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(async () => {
  if (shop) await expectLotsMatchQuantities(fresh.db, shop.root);
  shop?.root.detach();
  shop = null;
  vi.useRealTimers();
});

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;

async function open(): Promise<OpenShop> {
  shop = await openShop(fresh.db, {
    products: [
      // On promotion today: a quote still takes the list price.
      { id: "skol", brand: "Skol", name: "Lata 350ml", price: 4, promoPrice: 3.5, qty: 24 },
      { id: "gelo", brand: "", name: "Gelo 5kg", price: 12, qty: 5 },
    ],
    customers: [{ id: "ana", name: "Ana" }],
    operators: [
      { id: "op-venda", name: "Vera", role: "seller", permissions: ["sales"] },
      { id: "op-orcamento", name: "Otto", role: "seller", permissions: ["quotes"] },
    ],
  });
  return shop;
}

const stored = async (id: string) => (await listQuotes()).find((q) => q.id === id)!;
const inMemory = (s: OpenShop, id: string) => s.root.store.get().quotes.find((q) => q.id === id)!;

async function saved(s: OpenShop, ...args: unknown[]): Promise<Quote> {
  await act(s, "saveQuote")(...args);
  return s.root.store.get().quotes[0];
}

describe("saveQuote and editQuote", () => {
  it("prices each item at the list price, drops the prospect of a customer's quote, and closes the form", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "skol", qty: 12 }, { productId: "sumiu", qty: 1 }], "ana", "entregar sexta", "Rui", "11 9999", 10);
    expect(quote).toEqual({
      id: expect.any(String),
      customerId: "ana",
      date: NOW.toISOString(),
      status: "aberto",
      items: [
        { productId: "skol", qty: 12, price: 4 },
        { productId: "sumiu", qty: 1, price: 0 },
      ],
      notes: "entregar sexta",
      prospectName: null,
      prospectPhone: null,
      expiryDate: new Date(NOW.getTime() + 10 * DAY).toISOString(),
      followUp: null,
    });
    expect(await stored(quote.id)).toEqual(quote);
    expect(s.notices).toEqual([["success", "Orçamento salvo"]]);
    expect(s.frameCalls).toEqual([["closeDialog", "quoteForm"]]);
  });

  it.each([0, -3, "", "dez", null])("gives a validity of %j seven days", async (validity) => {
    const s = await open();
    const quote = await saved(s, [{ productId: "gelo", qty: 2 }], null, null, "Rui", "11 9999", validity);
    expect(quote).toMatchObject({ prospectName: "Rui", prospectPhone: "11 9999", customerId: null });
    expect(quote.expiryDate).toBe(new Date(NOW.getTime() + 7 * DAY).toISOString());
  });

  it("writes nothing for no items or without the permission", async () => {
    const s = await open();
    const before = await snapshot(fresh.db);
    await act(s, "saveQuote")([], null, null, null, null, 7);
    s.root.store.set({ activeOperatorId: "op-venda" });
    await act(s, "saveQuote")([{ productId: "gelo", qty: 1 }], null, null, null, null, 7);
    expect(s.notices).toEqual([["error", "Este operador não tem permissão para essa ação."]]);
    expect(await snapshot(fresh.db)).toEqual(before);
  });

  it("edits the items at today's list price and a validity counted from now, keeping date, status and follow-up", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "skol", qty: 12 }], "ana", null, null, null, 7);
    await act(s, "toggleQuoteFollowUp")(quote.id, null);
    s.root.store.set((st) => ({ products: st.products.map((p) => (p.id === "skol" ? { ...p, price: 4.5 } : p)) }));
    vi.setSystemTime(new Date(NOW.getTime() + 2 * DAY));
    await act(s, "editQuote")(quote.id, [{ productId: "skol", qty: 6 }, { productId: "gelo", qty: 1 }], null, "", "Rui", "", 3);
    const edited = inMemory(s, quote.id);
    expect(edited).toEqual({
      ...quote,
      followUp: "respondeu",
      customerId: null,
      items: [
        { productId: "skol", qty: 6, price: 4.5 },
        { productId: "gelo", qty: 1, price: 12 },
      ],
      notes: null,
      prospectName: "Rui",
      prospectPhone: null,
      expiryDate: new Date(NOW.getTime() + 5 * DAY).toISOString(),
    });
    expect(await stored(quote.id)).toEqual(edited);
    expect(s.notices.at(-1)).toEqual(["success", "Orçamento atualizado"]);
    expect(s.frameCalls.at(-1)).toEqual(["closeDialog", "quoteForm"]);
  });
});

describe("follow-up, cancelling and removing", () => {
  it.each([
    [null, "respondeu"],
    ["respondeu", "sem_resposta"],
    ["sem_resposta", null],
    ["outro", "respondeu"],
  ])("the mark after %j is %j", (current, next) => {
    expect(nextFollowUp(current)).toBe(next);
  });

  it("cycles the stored mark, cancels with its notice and removes without one", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "gelo", qty: 1 }], "ana", null, null, null, 7);
    const marks: (string | null)[] = [];
    for (let i = 0; i < 3; i++) {
      await act(s, "toggleQuoteFollowUp")(quote.id, inMemory(s, quote.id).followUp);
      expect((await stored(quote.id)).followUp).toBe(inMemory(s, quote.id).followUp);
      marks.push(inMemory(s, quote.id).followUp);
    }
    expect(marks).toEqual(["respondeu", "sem_resposta", null]);
    await act(s, "cancelQuote")(quote.id);
    expect([(await stored(quote.id)).status, inMemory(s, quote.id).status]).toEqual(["cancelado", "cancelado"]);
    expect(s.notices.at(-1)).toEqual(["success", "Orçamento cancelado"]);
    const notices = s.notices.length;
    await act(s, "removeQuote")(quote.id);
    expect(await fresh.count("quotes")).toBe(0);
    expect(s.root.store.get().quotes).toEqual([]);
    expect(s.notices).toHaveLength(notices);
  });
});

describe("convertQuote", () => {
  it("sells at the quote's prices, marks it converted in the same write and closes the dialog after the receipt", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "skol", qty: 12 }, { productId: "gelo", qty: 2 }], "ana", null, null, null, 7);
    s.root.store.set((st) => ({ products: st.products.map((p) => (p.id === "skol" ? { ...p, price: 9 } : p)) }));
    s.frameCalls.length = 0;
    await act(s, "convertQuote")(quote, [{ method: "pix", value: 72 }]);
    expect(await fresh.rows("SELECT product_id, qty, value, customer_id FROM movements ORDER BY product_id")).toEqual([
      { product_id: "gelo", qty: 2, value: 24, customer_id: "ana" },
      { product_id: "skol", qty: 12, value: 48, customer_id: "ana" },
    ]);
    expect([(await stored(quote.id)).status, inMemory(s, quote.id).status]).toEqual(["convertido", "convertido"]);
    expect(s.frameCalls.map((c) => c.slice(0, 2))).toEqual([
      ["openDialog", "saleReceipt"],
      ["closeDialog", "quoteConversion"],
    ]);
    expect(s.notices.at(-1)).toEqual(["success", "Venda registrada: R$\u00a072,00"]);
  });

  it("converts once when confirmed twice quickly, and not again once converted", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "gelo", qty: 1 }], "ana", null, null, null, 7);
    await Promise.all([act(s, "convertQuote")(quote, [{ method: "dinheiro", value: 12 }]), act(s, "convertQuote")(quote, [{ method: "dinheiro", value: 12 }])]);
    await act(s, "convertQuote")(quote, [{ method: "dinheiro", value: 12 }]);
    expect(await fresh.count("movements")).toBe(1);
    expect(await fresh.count("sale_payments")).toBe(1);
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'gelo'")).toEqual({ qty: 4 });
  });

  const refusals = [
    {
      name: "a prospect's quote paid on store credit",
      customer: null,
      operator: undefined,
      payments: [{ method: "fiado", value: 12 }],
      thrown: "Selecione o cliente antes de registrar uma venda no fiado.",
      notice: "Selecione o cliente antes de registrar uma venda no fiado.",
    },
    {
      name: "an operator with quotes but not sales",
      customer: "ana",
      operator: "op-orcamento",
      payments: [{ method: "dinheiro", value: 12 }],
      notice: "Este operador não tem permissão para essa ação.",
    },
    {
      name: "no payments",
      customer: "ana",
      operator: undefined,
      payments: [],
    },
  ];

  it.each(refusals)("leaves the quote open and the dialog up for $name", async ({ customer, operator, payments, thrown, notice }) => {
    const s = await open();
    const quote = await saved(s, [{ productId: "gelo", qty: 1 }], customer, null, "Rui", null, 7);
    if (operator) s.root.store.set({ activeOperatorId: operator });
    s.notices.length = 0;
    s.frameCalls.length = 0;
    const before = await snapshot(fresh.db);
    const answer = act(s, "convertQuote")(quote, payments);
    if (thrown) await expect(answer).rejects.toThrow(thrown);
    else await answer;
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(inMemory(s, quote.id).status).toBe("aberto");
    expect(s.frameCalls).toEqual([]);
    expect(s.notices).toEqual(notice ? [["error", notice]] : []);
  });

  it("rolls the sale back when the quote's status cannot be written", async () => {
    const s = await open();
    const quote = await saved(s, [{ productId: "skol", qty: 6 }], "ana", null, null, null, 7);
    await fixture(
      "CREATE TRIGGER refuse_test BEFORE UPDATE OF status ON quotes BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END",
    );
    s.notices.length = 0;
    s.frameCalls.length = 0;
    const before = await snapshot(fresh.db);
    const memory = s.root.store.get();
    await expect(act(s, "convertQuote")(quote, [{ method: "pix", value: 24 }])).rejects.toThrow(/recusado pelo gatilho de teste/);
    expect(await snapshot(fresh.db)).toEqual(before);
    const now = s.root.store.get();
    for (const list of ["movements", "salePayments", "products", "lots", "quotes", "auditLogs"] as const) expect(now[list]).toBe(memory[list]);
    expect(s.notices).toEqual([["error", saveFailedText]]);
    expect(s.frameCalls).toEqual([]);
    await fixture("DROP TRIGGER refuse_test");
  });
});
