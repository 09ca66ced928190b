process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { consumeLots, listOpenLots } from "../../data/lots";
import { addProductQty } from "../../data/catalog";
import { withTransaction } from "../../data/db";
import type { LotAllocation } from "../../domain/records";
import { listMovements, listSalePayments } from "../../data/movements";
import { listLoyaltyRedemptions } from "../../data/customers";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import type { CartItem, SaleRequest } from "../../domain/cart";
import { buildCustomerIndex, customerStats } from "../../domain/derived/customerStats";
import { customerLoyalty } from "../../domain/derived/customerLoyalty";
import { salesHistory, type Sale } from "../../domain/derived/salesHistory";
import { AnswerLost, errorText, unconfirmedWriteText } from "../../host/errors";
import { saveFailedText } from "./actionRoot";
import { saleUnconfirmedText } from "./saleRecording";
import { expectLotsMatchQuantities, openShop, type OpenShop, type Shop } from "./testing/shop";
import type { Actions } from "./index";
import { fixture } from "../../testing/fixture";

const fresh = useFreshDb();
let shop: OpenShop | null = null;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2025-03-10T15:00:00-03:00"));
});
afterEach(async () => {
  if (shop) await expectLotsMatchQuantities(fresh.db, shop.root, ["curto"]);
  shop?.root.detach();
  shop = null;
  vi.useRealTimers();
});

async function open(s: Shop): Promise<OpenShop> {
  shop = await openShop(fresh.db, s);
  return shop;
}

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;

function saleOf(s: OpenShop, id: string): Sale {
  const state = s.root.store.get();
  const sale = salesHistory(state.movements, state.salePayments).find((x) => x.id === id);
  if (!sale) throw new Error(`venda ${id} fora do histórico`);
  return sale;
}

const heineken = {
  id: "heineken",
  brand: "Heineken",
  name: "Long Neck 330ml",
  price: 8,
  cost: 4.5,
  qty: 30,
  supplier: "Distribuidora Sul",
  lots: [
    { id: "hk-marco", qty: 10, expiryDate: "2025-04-01" },
    { id: "hk-junho", qty: 20, expiryDate: "2025-06-01" },
  ],
};
const cash = (value: number) => ({ method: "dinheiro", value });

describe("registerSale and cancelSale", () => {
  it("draws a unit line and a pack line across two lots, and its cancellation puts everything back exactly", async () => {
    const s = await open({ products: [heineken] });
    const before = await snapshot(fresh.db);
    const cart: CartItem[] = [
      { productId: "heineken", qty: 4 },
      { productId: "heineken", qty: 1, price: 84, presentationId: "hk-12", presentationName: "Fardo 12", unitsPerPresentation: 12 },
    ];
    const id = (await act(s, "registerSale")({ cart, payments: [cash(116)] })) as string;
    expect(id).toBeTruthy();

    const lines = (await listMovements()).filter((m) => m.saleId === id).reverse();
    const inMemory = s.root.store.get().movements.filter((m) => m.saleId === id);
    expect(inMemory).toHaveLength(2);
    expect(inMemory.map((m) => m.id).sort()).toEqual(lines.map((m) => m.id).sort());
    const unit = inMemory.find((m) => !m.presentationId)!;
    const pack = inMemory.find((m) => m.presentationId)!;
    expect(unit).toMatchObject({ qty: 4, value: 32, baseValue: 32, presentationQty: 4, unitsPerPresentation: 1 });
    expect(unit.lotAllocations).toEqual([{ lotId: "hk-marco", qty: 4, expiryDate: "2025-04-01" }]);
    expect(pack).toMatchObject({ qty: 12, value: 84, presentationQty: 1, unitsPerPresentation: 12, presentationName: "Fardo 12" });
    expect(pack.lotAllocations).toEqual([
      { lotId: "hk-marco", qty: 6, expiryDate: "2025-04-01" },
      { lotId: "hk-junho", qty: 6, expiryDate: "2025-06-01" },
    ]);
    // Memory holds what the database holds.
    for (const stored of lines) expect(inMemory.find((m) => m.id === stored.id)).toEqual(stored);
    expect(s.root.store.get().salePayments.filter((p) => p.saleId === id)).toEqual(
      (await listSalePayments()).filter((p) => p.saleId === id),
    );
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'heineken'")).toEqual({ qty: 14 });
    expect(s.root.store.get().products.find((p) => p.id === "heineken")!.qty).toBe(14);
    const lots = Object.fromEntries(s.root.store.get().lots.map((l) => [l.id, l.qtyRemaining]));
    expect(lots).toEqual({ "hk-marco": 0, "hk-junho": 14 });
    expect(s.notices).toEqual([["success", "Venda registrada: R$\u00a0116,00"]]);
    const tag = id.slice(-6).toUpperCase();
    expect(s.root.store.get().auditLogs[0]).toMatchObject({
      action: "venda_registrada",
      description: `Venda ${tag} registrada em dinheiro (R$\u00a0116,00)`,
    });
    expect(s.frameCalls).toEqual([["openDialog", "saleReceipt", expect.objectContaining({ id, total: 116 })]]);

    const cancelled = await act(s, "cancelSale")(saleOf(s, id), "  cliente desistiu ");
    expect(cancelled).toBe(true);
    expect(s.questions).toEqual(["Cancelar essa venda (R$\u00a0116,00)? O estoque será devolvido.\nMotivo: cliente desistiu"]);
    const after = await snapshot(fresh.db);
    const { cancelled_sales: rows, audit_logs: _a, ...rest } = after;
    const { cancelled_sales: _c, audit_logs: _b, ...restBefore } = before;
    expect(rest).toEqual(restBefore);
    expect(rows).toEqual([
      expect.objectContaining({ total: 116, item_count: 16, operator_name: null, reason: "cliente desistiu" }),
    ]);
    const state = s.root.store.get();
    expect(state.movements.some((m) => m.saleId === id)).toBe(false);
    expect(state.salePayments.some((p) => p.saleId === id)).toBe(false);
    expect(state.products.find((p) => p.id === "heineken")!.qty).toBe(30);
    expect(state.lots).toEqual(await listOpenLots());
    expect(state.cancelledSales[0]).toMatchObject({ itemCount: 16, reason: "cliente desistiu" });
    expect(state.auditLogs[0]).toMatchObject({ action: "cancelamento", description: `Venda ${tag} cancelada (R$\u00a0116,00) — cliente desistiu` });
    expect(s.notices.at(-1)).toEqual(["success", "Venda cancelada e estoque devolvido"]);
  });

  it("sells a dose of a bottle by its fraction and fits a stock of 0.3 with lines of 0.1 and 0.2", async () => {
    const s = await open({ products: [{ id: "vodka", brand: "Smirnoff", name: "998ml", price: 60, qty: 0.3 }] });
    const cart = [
      { productId: "vodka", qty: 0.1, price: 6 },
      { productId: "vodka", qty: 0.2, price: 12 },
    ];
    const id = await act(s, "registerSale")({ cart, payments: [cash(1.8)] });
    expect(id).toBeTruthy();
    const stored = await fresh.rows("SELECT qty, presentation_qty, value FROM movements ORDER BY value");
    expect(stored).toEqual([
      { qty: 0.1, presentation_qty: 0.1, value: 0.6 },
      { qty: 0.2, presentation_qty: 0.2, value: 2.4 },
    ]);
  });

  it("gives a sale stored without lot draws one lot back, at the product's cost and supplier", async () => {
    // A sale of an older version: its line carries no lot draw, and its stock already left the lots.
    const s = await open({
      products: [{ ...heineken, qty: 28, lots: [{ id: "hk-resto", qty: 28 }] }],
      statements: [
        `INSERT INTO movements (id, type, product_id, qty, value, date, payment_method, operator_name, units_per_presentation)
         VALUES ('antiga', 'saida', 'heineken', 2, 16, '2024-12-01T12:00:00.000Z', 'pix', 'Bia', 1)`,
      ],
    });
    const sale = saleOf(s, "antiga");
    expect(await act(s, "cancelSale")(sale)).toBe(true);
    expect(s.questions).toEqual(["Cancelar essa venda (R$\u00a016,00)? O estoque será devolvido."]);
    expect(await fresh.rows("SELECT qty_remaining, cost, supplier, note FROM product_lots ORDER BY qty_remaining")).toEqual([
      { qty_remaining: 2, cost: 4.5, supplier: "Distribuidora Sul", note: "Devolução de venda cancelada" },
      { qty_remaining: 28, cost: 4.5, supplier: null, note: null },
    ]);
    expect(await fresh.row("SELECT item_count, operator_name, reason FROM cancelled_sales")).toEqual({
      item_count: 2,
      operator_name: "Bia",
      reason: null,
    });
  });

  it("tells its caller the sale is recorded once memory holds it, before the audit entry", async () => {
    const s = await open({ products: [heineken] });
    const seen: [number, number, number][] = [];
    const recorded = () => {
      const state = s.root.store.get();
      seen.push([state.movements.length, s.notices.length, state.auditLogs.filter((a) => a.action === "venda_registrada").length]);
    };
    expect(await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 2 }], payments: [cash(16)] }, recorded)).toBeTruthy();
    expect(seen).toEqual([[1, 1, 0]]);
    expect(s.root.store.get().auditLogs[0].action).toBe("venda_registrada");
  });

  it("answers false and writes nothing when the operator declines or lacks the permission", async () => {
    const s = await open({
      products: [heineken],
      operators: [{ id: "op-leo", name: "Léo", role: "seller" }],
    });
    const id = (await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 1 }], payments: [cash(8)] })) as string;
    const before = await snapshot(fresh.db);
    s.answer(false);
    expect(await act(s, "cancelSale")(saleOf(s, id), "")).toBe(false);
    s.root.store.set({ activeOperatorId: "op-leo" });
    expect(await act(s, "cancelSale")(saleOf(s, id), "")).toBe(false);
    expect(s.questions).toHaveLength(1);
    expect(s.notices.at(-1)).toEqual(["error", "Este operador não tem permissão para essa ação."]);
    expect(await snapshot(fresh.db)).toEqual(before);
  });

  it("cancels once when pressed twice quickly, and not again from a stale list", async () => {
    const s = await open({ products: [heineken] });
    const id = (await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 3 }], payments: [cash(24)] })) as string;
    const sale = saleOf(s, id);
    const answers = await Promise.all([act(s, "cancelSale")(sale), act(s, "cancelSale")(sale)]);
    expect(answers).toEqual([true, false]);
    expect(await act(s, "cancelSale")(sale)).toBe(false);
    expect(await fresh.count("cancelled_sales")).toBe(1);
    expect(await fresh.row("SELECT qty FROM products WHERE id = 'heineken'")).toEqual({ qty: 30 });
    expect(s.questions).toHaveLength(1);
  });
});

describe("the sale's one read and one batch draw what line-by-line draws would", () => {
  /** The draws and quantities of the same lines drawn one at a time in a transaction that is then rolled back. */
  async function lineByLine(lines: readonly { productId: string; units: number }[]) {
    let found: { draws: LotAllocation[][]; qty: unknown[]; lots: unknown[] } | null = null;
    await withTransaction(async (tx) => {
      const draws: LotAllocation[][] = [];
      for (const line of lines) {
        draws.push(await consumeLots(line.productId, line.units, tx));
        await addProductQty(line.productId, -line.units, tx);
      }
      const qty = await tx.select("SELECT id, qty FROM products ORDER BY id");
      const lots = await tx.select("SELECT id, qty_remaining FROM product_lots ORDER BY id");
      found = { draws, qty, lots };
      throw new Error("desfeito");
    }, fresh.db).catch((failure: Error) => {
      if (failure.message !== "desfeito") throw failure;
    });
    return found!;
  }

  const gin = {
    id: "gin",
    brand: "Tanqueray",
    name: "750ml",
    price: 120,
    qty: 3.4,
    lots: [
      { id: "gin-a", qty: 0.3, expiryDate: "2025-04-01" },
      { id: "gin-b", qty: 1.1, expiryDate: "2025-04-01", receivedAt: "2025-01-03T12:00:00.000Z" },
      { id: "gin-c", qty: 2, expiryDate: null },
    ],
  };
  const cases: { name: string; cart: CartItem[] }[] = [
    {
      // 1.1 - 1 - 0.1 leaves about 8e-17 in the second lot: still open, so the pack draws it first.
      name: "doses of 0.1 and 0.2 empty a lot of 0.3, a bottle and a dose leave a residue, a pack takes it and the next lot",
      cart: [
        { productId: "gin", qty: 0.1, price: 12 },
        { productId: "gin", qty: 0.2, price: 24 },
        { productId: "gin", qty: 1 },
        { productId: "gin", qty: 0.1, price: 12 },
        { productId: "gin", qty: 1, presentationId: "gin-2", presentationName: "Dupla", unitsPerPresentation: 2, price: 230 },
      ],
    },
    {
      name: "two products in turn, each line taking the rest of a lot",
      cart: [
        { productId: "heineken", qty: 10 },
        { productId: "gin", qty: 0.3, price: 36 },
        { productId: "heineken", qty: 1, presentationId: "hk-12", presentationName: "Fardo 12", unitsPerPresentation: 12, price: 84 },
        { productId: "gin", qty: 3 },
      ],
    },
  ];

  it.each(cases)("$name", async ({ cart }) => {
    const s = await open({ products: [heineken, gin] });
    const units = cart.map((line) => ({ productId: line.productId, units: Number(line.qty) * (Number(line.unitsPerPresentation) || 1) }));
    const expected = await lineByLine(units);
    const total = cart.reduce((sum, line) => sum + Number(line.price ?? (line.productId === "gin" ? 120 : 8)) * Number(line.qty), 0);
    const id = (await act(s, "registerSale")({ cart, payments: [cash(Math.round(total * 100) / 100)] })) as string;
    expect(id).toBeTruthy();
    // The lines in cart order, each with the draws the line-by-line path makes.
    const lines = s.root.store.get().movements.filter((m) => m.saleId === id);
    expect(lines.map((m) => m.lotAllocations)).toEqual(expected.draws);
    const stored = await fresh.rows<{ lot_allocations_json: string }>("SELECT lot_allocations_json FROM movements WHERE sale_id = $1 ORDER BY rowid", [id]);
    expect(stored.map((row) => JSON.parse(row.lot_allocations_json))).toEqual(expected.draws);
    expect(await fresh.rows("SELECT id, qty FROM products ORDER BY id")).toEqual(expected.qty);
    expect(await fresh.rows("SELECT id, qty_remaining FROM product_lots ORDER BY id")).toEqual(expected.lots);
    // Memory holds what was read back: the quantities, and the lots still open.
    const state = s.root.store.get();
    for (const row of expected.qty as { id: string; qty: number }[]) expect(state.products.find((p) => p.id === row.id)!.qty).toBe(row.qty);
    const byId = (a: { id: string }, b: { id: string }) => a.id.localeCompare(b.id);
    expect(state.lots.filter((l) => l.qtyRemaining > 0).sort(byId)).toEqual((await listOpenLots()).sort(byId));
  });

  it("makes as many bridge calls for twelve lines as for one", async () => {
    const products = Array.from({ length: 12 }, (_, i) => ({ id: `p${i}`, name: `Produto ${i}`, price: 5, qty: 4, lots: [{ id: `p${i}-a`, qty: 1, expiryDate: "2025-04-01" }, { id: `p${i}-b`, qty: 3 }] }));
    const s = await open({ products });
    const calls = async (cart: CartItem[]) => {
      let count = 0;
      const realFetch = globalThis.fetch;
      globalThis.fetch = (input, init) => {
        if (typeof init?.body === "string" && String(JSON.parse(init.body).cmd).startsWith("shell:sql.")) count += 1;
        return realFetch(input, init);
      };
      try {
        expect(await act(s, "registerSale")({ cart, payments: [cash(cart.length * 10)] })).toBeTruthy();
      } finally {
        globalThis.fetch = realFetch;
      }
      return count;
    };
    const one = await calls([{ productId: "p0", qty: 2 }]);
    const twelve = await calls(products.map((p) => ({ productId: p.id, qty: 2 })));
    expect(twelve).toBe(one);
    // Begin, the stock read, the batch, the read back, commit, and the audit entry.
    expect(one).toBeLessThanOrEqual(6);
  });
});

describe("registerSale's refusals write nothing", () => {
  const owing = {
    products: [heineken, { id: "curto", brand: "Skol", name: "Lata 350ml", qty: 10, lots: [{ id: "curto-lote", qty: 9 }] }],
    customers: [
      { id: "ana", name: "Ana", creditLimit: 100 },
      { id: "zeca", name: "Zeca", creditLimit: 0 },
    ],
    operators: [{ id: "op-bia", name: "Bia", role: "seller", discountLimitPct: 10 }],
  };

  const cases: {
    name: string;
    sale: SaleRequest;
    operator?: string;
    thrown?: string;
    notice?: string;
  }[] = [
    {
      name: "store credit without a customer",
      sale: { cart: [{ productId: "heineken", qty: 1 }], payments: [{ method: "fiado", value: 8 }], customerId: null },
      thrown: "Selecione o cliente antes de registrar uma venda no fiado.",
    },
    {
      name: "store credit past the limit by a cent",
      sale: { cart: [{ productId: "heineken", qty: 3, price: 6.67 }], payments: [{ method: "fiado", value: 20.01 }], customerId: "ana" },
      thrown: "Limite de fiado de Ana excedido. Disponível: R$\u00a020,00.",
    },
    {
      name: "store credit with a limit of 0",
      sale: { cart: [{ productId: "heineken", qty: 1 }], payments: [{ method: "fiado", value: 8 }], customerId: "zeca" },
      thrown: "Limite de fiado de Zeca excedido. Disponível: R$\u00a00,00.",
    },
    {
      name: "a manual discount past the operator's limit",
      sale: { cart: [{ productId: "heineken", qty: 10, price: 10 }], payments: [cash(89.99)], discount: 15, discountForLimit: 10.01 },
      operator: "op-bia",
      thrown: "Seu limite de desconto é 10%. Peça autorização a um administrador.",
    },
    {
      name: "more units than the stock, by more than 1e-9",
      sale: {
        cart: [
          { productId: "heineken", qty: 8 },
          { productId: "heineken", qty: 1, unitsPerPresentation: 12, presentationId: "hk-12", price: 84 },
          { productId: "heineken", qty: 2e-9, price: 0 },
        ],
        payments: [cash(148)],
      },
      notice: "Estoque insuficiente para Heineken Long Neck 330ml",
    },
    {
      name: "more units than the lots hold",
      sale: { cart: [{ productId: "curto", qty: 10 }], payments: [cash(100)] },
      notice: "Os lotes de Skol Lata 350ml precisam ser conferidos no inventário antes desta venda.",
    },
    { name: "an unknown product", sale: { cart: [{ productId: "sumiu", qty: 1, price: 5 }], payments: [cash(5)] }, notice: "Estoque insuficiente para o produto" },
    { name: "every line of no quantity", sale: { cart: [{ productId: "heineken", qty: 0 }], payments: [cash(8)] } },
    { name: "an empty cart, even without the permission", sale: { cart: [], payments: [cash(8)] }, operator: "op-caixa-sem-venda" },
    { name: "no payments", sale: { cart: [{ productId: "heineken", qty: 1 }], payments: [] } },
    {
      name: "an operator without the sales permission",
      sale: { cart: [{ productId: "heineken", qty: 1 }], payments: [cash(8)] },
      operator: "op-caixa-sem-venda",
      notice: "Este operador não tem permissão para essa ação.",
    },
  ];

  it.each(cases)("$name", async ({ sale, operator, thrown, notice }) => {
    const s = await open({
      ...owing,
      operators: [...owing.operators, { id: "op-caixa-sem-venda", name: "Caio", role: "seller", permissions: ["cash"] }],
    });
    // Ana owes 80 from an earlier sale on store credit.
    await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 10 }], payments: [{ method: "fiado", value: 80 }], customerId: "ana" });
    if (operator) s.root.store.set({ activeOperatorId: operator });
    // Skol's lots hold 9 of its 10 units: start-up covered the gap, so it is opened again here.
    await fresh.db.execute("DELETE FROM product_lots WHERE product_id = 'curto' AND id <> 'curto-lote'");
    s.root.store.set((st) => ({ lots: st.lots.filter((l) => l.productId !== "curto" || l.id === "curto-lote") }));
    s.notices.length = 0;
    const before = await snapshot(fresh.db);
    const memory = s.root.store.get();
    const answer = act(s, "registerSale")(sale);
    if (thrown) await expect(answer).rejects.toThrow(thrown);
    else expect(await answer).toBeUndefined();
    expect(s.notices).toEqual(thrown ?? notice ? [["error", thrown ?? notice]] : []);
    expect(await snapshot(fresh.db)).toEqual(before);
    const now = s.root.store.get();
    for (const list of ["movements", "salePayments", "products", "lots", "loyaltyRedemptions"] as const) expect(now[list]).toBe(memory[list]);
  });

  it("lets a customer owing 80 of 100 buy 20 on store credit, and a 10% limit take a discount of 10 whatever the points add", async () => {
    const s = await open({ ...owing, activeOperatorId: "op-bia" });
    await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 10 }], payments: [{ method: "fiado", value: 80 }], customerId: "ana" });
    const sale = await act(s, "registerSale")({
      cart: [{ productId: "heineken", qty: 10, price: 10 }],
      payments: [{ method: "fiado", value: 20 }, cash(60)],
      customerId: "ana",
      discount: 20,
      points: 200,
      discountForLimit: 10,
    });
    expect(sale).toBeTruthy();
  });
});

describe("store credit and loyalty", () => {
  it("records the store-credit payment and the points spent, and a cancellation takes the debt back but not the points", async () => {
    const s = await open({ products: [heineken], customers: [{ id: "ana", name: "Ana", creditLimit: 200 }] });
    const id = (await act(s, "registerSale")({
      cart: [{ productId: "heineken", qty: 10 }],
      payments: [{ method: "fiado", value: 50, dueDate: "2025-04-10" }, { method: "pix", value: 28, provider: "mercadopago_point", transactionId: "tx-9" }, { method: "", value: 5 }, { method: "dinheiro", value: 0 }],
      customerId: "ana",
      discount: 2,
      points: 40,
    })) as string;
    const state = s.root.store.get();
    expect(await listSalePayments()).toEqual(state.salePayments);
    expect(state.salePayments.map((p) => [p.method, p.value, p.dueDate, p.provider, p.transactionCode])).toEqual([
      ["fiado", 50, "2025-04-10", null, null],
      ["pix", 28, null, "mercadopago_point", "tx-9"],
    ]);
    expect(state.auditLogs[0].description).toMatch(/registrada em fiado, pix, , dinheiro \(R\$\u00a078,00\)$/);
    expect(await listLoyaltyRedemptions()).toEqual(state.loyaltyRedemptions);
    expect(state.loyaltyRedemptions).toEqual([
      { id: expect.any(String), customerId: "ana", points: 40, value: 2, date: "2025-03-10T18:00:00.000Z", notes: "Usado como desconto na venda" },
    ]);
    const index = () => buildCustomerIndex(s.root.store.get().movements, s.root.store.get().salePayments, s.root.store.get().customerPayments);
    expect(customerStats(index(), "ana").saldoDevedor).toBe(50);
    // 78 spent at 1 point per real, 40 spent.
    expect(customerLoyalty(index(), s.root.store.get().loyaltyRedemptions, 1, "ana")).toEqual({ earned: 78, redeemed: 40, balance: 38 });

    await act(s, "cancelSale")(saleOf(s, id));
    expect(customerStats(index(), "ana").saldoDevedor).toBe(0);
    expect(await fresh.count("loyalty_redemptions")).toBe(1);
    expect(customerLoyalty(index(), s.root.store.get().loyaltyRedemptions, 1, "ana").balance).toBe(-40);
  });

  it("does not record points spent without a customer", async () => {
    const s = await open({ products: [heineken] });
    await act(s, "registerSale")({ cart: [{ productId: "heineken", qty: 1 }], payments: [cash(6)], discount: 2, points: 40 });
    expect(await fresh.count("loyalty_redemptions")).toBe(0);
  });
});

describe("the lines add up to what was charged", () => {
  const three = [10, 10, 10].map((price, i) => ({ productId: `p${i}`, qty: 1, price }));
  const cases = [
    { name: "three lines of 10, discount 10", cart: three, discount: 10, addition: 0, values: [6.67, 6.67, 6.66], discounts: [3.33, 3.33, 3.34], additions: [0, 0, 0], total: 20 },
    { name: "three lines of 10, addition 10", cart: three, discount: 0, addition: 10, values: [13.33, 13.33, 13.34], discounts: [0, 0, 0], additions: [3.33, 3.33, 3.34], total: 40 },
    {
      name: "a last line priced 0 takes no remainder",
      cart: [...three, { productId: "p3", qty: 1, price: 0 }],
      discount: 10,
      addition: 0,
      values: [6.67, 6.67, 6.66, 0],
      discounts: [3.33, 3.33, 3.34, 0],
      additions: [0, 0, 0, 0],
      total: 20,
    },
    {
      name: "the largest line takes it, not the last",
      cart: [{ productId: "p0", qty: 1, price: 20 }, { productId: "p1", qty: 1, price: 5 }, { productId: "p2", qty: 1, price: 5 }],
      discount: 10,
      addition: 0,
      values: [13.34, 3.33, 3.33],
      discounts: [6.66, 1.67, 1.67],
      additions: [0, 0, 0],
      total: 20,
    },
    { name: "every line priced 0", cart: [{ productId: "p0", qty: 2, price: 0 }], discount: 5, addition: 1, values: [0], discounts: [0], additions: [0], total: 0 },
  ];

  it.each(cases)("$name", async ({ cart, discount, addition, values, discounts, additions, total }) => {
    const s = await open({ products: [0, 1, 2, 3].map((i) => ({ id: `p${i}`, name: `Produto ${i}`, qty: 5 })) });
    const id = await act(s, "registerSale")({ cart, payments: [cash(total || 1)], discount, addition });
    expect(id).toBeTruthy();
    const rows = await fresh.rows<{ product_id: string; value: number; discount_amount: number; addition_amount: number }>(
      "SELECT product_id, value, discount_amount, addition_amount FROM movements ORDER BY product_id",
    );
    expect(rows.map((r) => r.value)).toEqual(values);
    expect(rows.map((r) => r.discount_amount)).toEqual(discounts);
    expect(rows.map((r) => r.addition_amount)).toEqual(additions);
    expect(s.frameCalls[0][2]).toMatchObject({ total });
  });
});

describe("a failed write leaves every table as it was", () => {
  const trigger = (table: string, when = "1") =>
    `CREATE TRIGGER refuse_test BEFORE INSERT ON ${table} WHEN ${when} BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`;
  const sale: SaleRequest = {
    cart: [{ productId: "heineken", qty: 2 }, { productId: "brahma", qty: 3 }],
    payments: [cash(10), { method: "pix", value: 17 }],
    customerId: "ana",
    discount: 0,
    points: 30,
  };
  const cases = [
    { name: "the second line's movement", sql: trigger("movements", "NEW.product_id = 'brahma'"), action: "registerSale" },
    { name: "a sale payment", sql: trigger("sale_payments", "NEW.method = 'pix'"), action: "registerSale" },
    { name: "the loyalty redemption", sql: trigger("loyalty_redemptions"), action: "registerSale" },
    { name: "the cancelled sale", sql: trigger("cancelled_sales"), action: "cancelSale" },
    { name: "the lot a cancellation adds", sql: trigger("product_lots"), action: "cancelSale" },
  ] as const;

  it.each(cases)("$name", async ({ sql, action }) => {
    const s = await open({
      products: [heineken, { id: "brahma", brand: "Brahma", name: "Lata", price: 3, qty: 12 }],
      customers: [{ id: "ana", name: "Ana" }],
    });
    let args: unknown[] = [sale];
    if (action === "cancelSale") {
      const id = (await act(s, "registerSale")(sale)) as string;
      // Lots lowered by hand, so the cancellation adds one.
      await fresh.db.execute("UPDATE product_lots SET qty_remaining = 0 WHERE product_id = 'brahma'");
      s.root.store.set((st) => ({ lots: st.lots.map((l) => (l.productId === "brahma" ? { ...l, qtyRemaining: 0 } : l)) }));
      args = [saleOf(s, id)];
    }
    await fixture(sql);
    s.notices.length = 0;
    const before = await snapshot(fresh.db);
    const memory = s.root.store.get();
    await expect(act(s, action)(...args)).rejects.toThrow(/recusado pelo gatilho de teste/);
    expect(await snapshot(fresh.db)).toEqual(before);
    const now = s.root.store.get();
    for (const list of ["movements", "salePayments", "products", "lots", "loyaltyRedemptions", "cancelledSales", "auditLogs"] as const) {
      expect(now[list]).toBe(memory[list]);
    }
    expect(s.notices).toEqual([["error", saveFailedText]]);
    expect(s.frameCalls.filter((c) => c[0] === "openDialog")).toHaveLength(action === "cancelSale" ? 1 : 0);
    await fixture("DROP TRIGGER refuse_test");
    if (action === "cancelSale") {
      // Put the lots back in step for the closing check.
      await fresh.db.execute("UPDATE product_lots SET qty_remaining = 9 WHERE product_id = 'brahma'");
      s.root.store.set((st) => ({ lots: st.lots.map((l) => (l.productId === "brahma" ? { ...l, qtyRemaining: 9 } : l)) }));
    }
  });
});

describe("a commit whose answer is lost", () => {
  /** The host gets every call and answers it; the answer of each commit is dropped on its way back. */
  function dropCommitAnswers() {
    const real = globalThis.fetch;
    let dropped = 0;
    vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
      const response = await real(url, init);
      if (typeof init?.body !== "string" || JSON.parse(init.body).cmd !== "shell:sql.commit") return response;
      await response.text();
      dropped += 1;
      throw new TypeError("fetch failed");
    });
    return () => dropped;
  }
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ["a sale", "registerSale", saleUnconfirmedText, 1],
    ["a cancellation", "cancelSale", unconfirmedWriteText, 0],
  ] as const)("leaves %s stored and says it could not be confirmed, not that nothing changed", async (_what, action, text, stored) => {
    const s = await open({ products: [heineken] });
    const sale: SaleRequest = { cart: [{ productId: "heineken", qty: 2 }], payments: [cash(16)], customerId: null, discount: 0, points: 0 };
    let args: unknown[] = [sale];
    if (action === "cancelSale") args = [saleOf(s, (await act(s, "registerSale")(sale)) as string)];
    s.notices.length = 0;
    const dropped = dropCommitAnswers();
    const failure = await act(s, action)(...args).catch((e) => e);
    expect(dropped()).toBe(1);
    expect(failure).toBeInstanceOf(AnswerLost);
    expect(errorText(failure, "x", { unconfirmed: text })).toBe(text);
    expect(s.notices).toEqual([["error", text]]);
    // What the host committed is there; memory waits for the next load.
    expect(await fresh.count("movements", "type = 'saida'")).toBe(stored);
  });
});
