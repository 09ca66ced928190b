// The iFood intake against the fake merchant service, through the real host
// (the settings' secret goes to the credential store: run in scripts/with-keyring.sh).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { countCalls, useFreshDb } from "../data/testing/freshDb";
import { invoke } from "../host/invoke";
import { startFakeIfood, type FakeIfood } from "../testing/fakeIfood.mjs";
import { MemoryStorage } from "../testing/memoryStorage";
import { startRoot, type TestRoot } from "../testing/rootHarness";
import { createIfoodPoller, ifoodClient } from "./pollIfood";
import { fixture } from "../testing/fixture";

const env: Record<string, string> = { QUINTAVO_TEST_HTTP_TIMEOUT_MS: "3000" };
let fake: FakeIfood;
beforeAll(async () => {
  fake = await startFakeIfood();
  env.QUINTAVO_TEST_IFOOD_API_BASE = fake.origin;
});
const fresh = useFreshDb(env);
let root: TestRoot;
beforeAll(async () => {
  root = await startRoot(new MemoryStorage({ "quintavo-tour-done": "1" }), { data: { seedIfEmpty: async () => undefined } });
});
afterAll(async () => {
  root?.detach();
  await fake?.close();
});

const settings = (enabled: boolean) =>
  invoke("save_ifood_integration", { config: { enabled, merchantId: "loja-1", clientId: "cliente", clientSecret: "segredo" } });

async function pollOnce() {
  root.logged.length = 0;
  root.toasts.length = 0;
  await createIfoodPoller(root.ctx, ifoodClient).poll();
}

describe("pollIfood", () => {
  it("calls nothing but the settings while the integration is disabled", async () => {
    await settings(false);
    fake.events = [{ id: "e0", orderId: "o0" }];
    const { calls } = await countCalls("poll_ifood_events", pollOnce);
    expect(calls).toBe(0);
    expect(fake.requests).toEqual([]);
    fake.events = [];
  });

  it("stores new orders, and acknowledges only the events it finished with", async () => {
    await settings(true);
    await fresh.db.execute("INSERT INTO ifood_orders (id, ifood_order_id, raw_json, received_at) VALUES ('old', 'o-stored', '{}', '2026-01-01T00:00:00.000Z')");
    fake.orders = { o1: { id: "o1", total: 55.9 }, o2: { id: "o2", items: [] }, "o-stored": { id: "o-stored" }, "o-broken": { status: 500, body: { message: "falhou" } } };
    fake.events = [
      { id: "e1", code: "PLC", orderId: "o1" },
      { id: "e2", code: "PLC", metadata: { orderId: "o2" } },
      { id: "e3", code: "KEEPALIVE" },
      { id: "e4", code: "PLC", orderId: "o-broken" },
      { id: "e5", code: "CFM", orderId: "o-stored" },
    ];
    await pollOnce();
    expect(fake.acknowledgments()).toEqual([["e1", "e2", "e3", "e5"]]);
    expect((await fresh.rows("SELECT ifood_order_id, raw_json, status FROM ifood_orders ORDER BY ifood_order_id"))).toEqual([
      { ifood_order_id: "o-stored", raw_json: "{}", status: "confirmado" },
      { ifood_order_id: "o1", raw_json: '{"id":"o1","total":55.9}', status: "pendente" },
      { ifood_order_id: "o2", raw_json: '{"id":"o2","items":[]}', status: "pendente" },
    ]);
    expect(root.store.get().ifoodOrders.slice(0, 2).map((o) => [o.ifoodOrderId, o.status])).toEqual([["o2", "pendente"], ["o1", "pendente"]]);
    expect(root.toasts).toEqual(["Novo pedido recebido do iFood!", "Novo pedido recebido do iFood!"]);
    expect(root.logged.map(([level, text]) => [level, text])).toEqual([["error", "Falha ao processar evento do iFood:"]]);

    // The event whose details failed is offered again, and stored once they load.
    fake.orders["o-broken"] = { id: "o-broken" };
    await pollOnce();
    expect(fake.acknowledgments().at(-1)).toEqual(["e4"]);
    expect(await fresh.count("ifood_orders", "ifood_order_id = 'o-broken'")).toBe(1);
  });

  it("stores three new-order events of one order as one row, with one toast and one fetch", async () => {
    fake.orders.o3 = { id: "o3" };
    fake.events = [{ id: "x1", code: "PLC", orderId: "o3" }, { id: "x2", code: "PLC", orderId: "o3" }, { id: "x3", fullCode: "PLACED", orderId: "o3" }];
    const before = root.store.get().ifoodOrders.length;
    await pollOnce();
    expect(await fresh.count("ifood_orders", "ifood_order_id = 'o3'")).toBe(1);
    expect(root.store.get().ifoodOrders).toHaveLength(before + 1);
    expect(root.toasts).toEqual(["Novo pedido recebido do iFood!"]);
    expect(fake.acknowledgments().at(-1)).toEqual(["x1", "x2", "x3"]);
    expect(fake.calls("/order/v1.0/orders/o3")).toBe(1);
  });

  it("leaves an event unacknowledged when its order cannot be stored", async () => {
    fake.orders.o6 = { id: "o6" };
    fake.events = [{ id: "y1", code: "PLC", orderId: "o6" }];
    const acks = fake.acknowledgments().length;
    await fixture("CREATE TRIGGER refuse_ifood BEFORE INSERT ON ifood_orders BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    try {
      await pollOnce();
    } finally {
      await fixture("DROP TRIGGER refuse_ifood");
    }
    expect(fake.acknowledgments()).toHaveLength(acks);
    expect(root.logged).toEqual([["error", "Falha ao processar evento do iFood:", expect.objectContaining({ command: "shell:sql.execute", message: expect.stringContaining("disco cheio") })]]);
    expect(root.toasts).toEqual([]);
  });

  it("lets only a new-order event make an order; confirmations and cancellations move stored ones, other events nothing", async () => {
    // An order as the merchant service details it: items with options and notes, cash with change.
    const details = (id: string) => ({
      id,
      displayId: id.toUpperCase(),
      customer: { name: "Rita" },
      items: [
        { name: "Caipirinha", quantity: 1, observations: "pouco açúcar", options: [{ name: "Limão", quantity: 1, price: 0 }, { name: "Gelo extra", quantity: 2, price: 1 }] },
        { name: "Heineken 600ml", quantity: 2 },
      ],
      payments: { prepaid: 0, pending: 58.4, methods: [{ method: "CASH", type: "OFFLINE", value: 58.4, cash: { changeFor: 100 } }] },
      total: { orderAmount: 58.4 },
    });
    for (const id of ["t1", "t2", "t3", "t4", "t5", "t6"]) fake.orders[id] = details(id);
    const cases: {
      name: string;
      events: Record<string, unknown>[];
      /** The stored status of each order named, or null for no row. */
      statuses: Record<string, string | null>;
      /** How many times each order's details were fetched in this run. */
      fetched: Record<string, number>;
      toasts: string[];
    }[] = [
      { name: "PLC stores a pending order", events: [{ code: "PLC", orderId: "t1" }], statuses: { t1: "pendente" }, fetched: { t1: 1 }, toasts: ["Novo pedido recebido do iFood!"] },
      {
        name: "PLC and CFM of one order: confirmed, fetched once",
        events: [{ code: "PLC", orderId: "t2" }, { code: "CFM", fullCode: "CONFIRMED", orderId: "t2" }],
        statuses: { t2: "confirmado" },
        fetched: { t2: 1 },
        toasts: ["Novo pedido recebido do iFood!"],
      },
      {
        name: "the driver's events change nothing and fetch nothing",
        events: [{ code: "ADR", fullCode: "ASSIGN_DRIVER", orderId: "t1" }, { code: "GTO", fullCode: "GOING_TO_ORIGIN", orderId: "t1" }, { code: "ADR", orderId: "t9" }],
        statuses: { t1: "pendente", t9: null },
        fetched: { t1: 0, t9: 0 },
        toasts: [],
      },
      {
        name: "CAN of a stored order cancels it",
        events: [{ code: "CAN", fullCode: "CANCELLED", orderId: "t1", metadata: { reason: "Pedido feito por engano" } }],
        statuses: { t1: "cancelado" },
        fetched: { t1: 0 },
        toasts: ["Um pedido do iFood foi cancelado."],
      },
      { name: "CAN of an order never stored stores nothing", events: [{ code: "CAN", orderId: "t3" }, { code: "CFM", orderId: "t4" }], statuses: { t3: null, t4: null }, fetched: { t3: 0, t4: 0 }, toasts: [] },
      { name: "a confirmation does not bring a cancelled order back", events: [{ code: "CFM", orderId: "t1" }], statuses: { t1: "cancelado" }, fetched: { t1: 0 }, toasts: [] },
      {
        name: "PLACED, then CAN in the same run: stored, then cancelled",
        events: [{ fullCode: "PLACED", orderId: "t5" }, { code: "PLC", orderId: "t5" }, { code: "CAN", orderId: "t5" }],
        statuses: { t5: "cancelado" },
        fetched: { t5: 1 },
        toasts: ["Novo pedido recebido do iFood!", "Um pedido do iFood foi cancelado."],
      },
      { name: "a confirmed order is cancelled", events: [{ code: "CAN", orderId: "t2" }], statuses: { t2: "cancelado" }, fetched: { t2: 0 }, toasts: ["Um pedido do iFood foi cancelado."] },
    ];
    let n = 0;
    for (const c of cases) {
      const events = c.events.map((event) => ({ id: `ev-${++n}`, ...event }));
      fake.events = events;
      const before = Object.fromEntries(Object.keys(c.fetched).map((id) => [id, fake.calls(`/order/v1.0/orders/${id}`)]));
      await pollOnce();
      expect(fake.acknowledgments().at(-1), c.name).toEqual(events.map((e) => e.id));
      for (const [id, status] of Object.entries(c.statuses)) {
        const stored = await fresh.rows<{ status: string }>("SELECT status FROM ifood_orders WHERE ifood_order_id = $1", [id]);
        expect(stored.map((r) => r.status), `${c.name}: ${id}`).toEqual(status === null ? [] : [status]);
        const shown = root.store.get().ifoodOrders.filter((o) => o.ifoodOrderId === id).map((o) => o.status);
        expect(shown, `${c.name}: ${id} in memory`).toEqual(status === null ? [] : [status]);
      }
      for (const [id, times] of Object.entries(c.fetched)) expect(fake.calls(`/order/v1.0/orders/${id}`) - before[id], `${c.name}: ${id} fetched`).toBe(times);
      expect(root.toasts, c.name).toEqual(c.toasts);
      expect(root.logged, c.name).toEqual([]);
    }
    // The stored order keeps what the card shows: the options, the notes and the change.
    const [{ raw_json }] = await fresh.rows<{ raw_json: string }>("SELECT raw_json FROM ifood_orders WHERE ifood_order_id = 't2'");
    expect(JSON.parse(raw_json)).toEqual(details("t2"));
  });

  it("logs a failed poll and never runs two polls at once", async () => {
    const poller = createIfoodPoller(root.ctx, ifoodClient);
    fake.events = [];
    const polls = fake.calls("/order/v1.0/events:polling");
    await Promise.all([poller.poll(), poller.poll()]);
    expect(fake.calls("/order/v1.0/events:polling")).toBe(polls + 1);
    root.logged.length = 0;
    await createIfoodPoller(root.ctx, { ...ifoodClient, pollIfoodEvents: () => Promise.reject("iFood fora do ar") }).poll();
    expect(root.logged).toEqual([["error", "Falha ao consultar pedidos do iFood:", "iFood fora do ar"]]);
  });
});
