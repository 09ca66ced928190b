import { describe, expect, it } from "vitest";
import { insertAuditLog, listAuditLogs } from "./audit";
import { deleteSalesGoal, listSalesGoals, upsertSalesGoal } from "./goals";
import { insertIfoodOrder, listIfoodOrders, updateIfoodOrderStatus } from "./ifood";
import { deleteOperator, insertOperator, listOperators, updateOperator } from "./operators";
import { useFreshDb } from "./testing/freshDb";
import { fixture } from "../testing/fixture";

const fresh = useFreshDb();
const at = (minute: number) => `2026-08-01T10:${String(minute).padStart(2, "0")}:00.000Z`;

describe("operators", () => {
  it("stores an owner as admin, and each column by its rule", async () => {
    await insertOperator({ id: "o1", name: "Dona", pin: "h:1", createdAt: at(0), isOwner: true, role: "seller", permissions: undefined, phone: "", active: undefined, commissionPct: 0, notes: "" });
    await insertOperator({ id: "o2", name: "Caio", pin: "h:2", createdAt: at(1), role: "", permissions: ["sales", "cash"], active: false, discountLimitPct: 10, defaultShift: "manhã" });
    expect(await fresh.row("SELECT * FROM operators WHERE id = 'o1'")).toMatchObject({
      is_owner: 1,
      role: "admin",
      permissions_json: "[]",
      phone: null,
      active: 1,
      commission_pct: 0,
      password: null,
      notes: null,
      discount_limit_pct: null,
    });
    expect(await fresh.row("SELECT role, permissions_json, active, is_owner FROM operators WHERE id = 'o2'")).toEqual({
      role: "seller",
      permissions_json: '["sales","cash"]',
      active: 0,
      is_owner: 0,
    });
    const [caio, dona] = await listOperators();
    expect(caio).toMatchObject({ name: "Caio", role: "seller", permissions: ["sales", "cash"], active: false, phone: "", defaultShift: "manhã", discountLimitPct: 10 });
    expect(dona).toMatchObject({ name: "Dona", isOwner: true, role: "admin", permissions: [], active: true, lastAccessAt: null });
  });

  it("updates every column but the id and creation instant, and deletes", async () => {
    await updateOperator({ id: "o2", name: "Caio Lima", pin: "h:3", createdAt: "ignorado", role: "cashier", permissions: ["cash"], active: true, lastAccessAt: at(5) });
    expect(await fresh.row("SELECT name, pin, role, permissions_json, active, created_at, last_access_at FROM operators WHERE id = 'o2'")).toEqual({
      name: "Caio Lima",
      pin: "h:3",
      role: "cashier",
      permissions_json: '["cash"]',
      active: 1,
      created_at: at(1),
      last_access_at: at(5),
    });
    await deleteOperator("o1");
    expect((await listOperators()).map((o) => o.id)).toEqual(["o2"]);
  });
});

describe("sales goals", () => {
  it("inserts a month's goal, changes only its target afterwards, and deletes it by month", async () => {
    await upsertSalesGoal("2026-08", 30000);
    const [first] = await listSalesGoals();
    expect(first).toMatchObject({ yearMonth: "2026-08", target: 30000 });
    await upsertSalesGoal("2026-08", 35000);
    await upsertSalesGoal("2026-09", 20000);
    const goals = await listSalesGoals();
    expect(goals.find((g) => g.yearMonth === "2026-08")).toEqual({ id: first.id, yearMonth: "2026-08", target: 35000 });
    await deleteSalesGoal("2026-08");
    expect((await listSalesGoals()).map((g) => g.yearMonth)).toEqual(["2026-09"]);
  });
});

describe("iFood orders", () => {
  it("stores an order once, answering false for the second, and lists newest first", async () => {
    const raw = { id: "abc", total: { orderAmount: 55.9 }, items: [{ name: "Cerveja", quantity: 2 }] };
    expect(await insertIfoodOrder({ id: "i1", ifoodOrderId: "abc", raw, status: "", receivedAt: at(1) })).toBe(true);
    expect(await insertIfoodOrder({ id: "i2", ifoodOrderId: "abc", raw, receivedAt: at(2) })).toBe(false);
    expect(await insertIfoodOrder({ id: "i3", ifoodOrderId: "def", raw: { id: "def" }, status: "confirmado", receivedAt: at(3) })).toBe(true);
    expect(await fresh.count("ifood_orders", "ifood_order_id = 'abc'")).toBe(1);
    await updateIfoodOrderStatus("i1", "confirmado");
    expect(await listIfoodOrders()).toEqual([
      { id: "i3", ifoodOrderId: "def", raw: { id: "def" }, status: "confirmado", receivedAt: at(3) },
      { id: "i1", ifoodOrderId: "abc", raw, status: "confirmado", receivedAt: at(1) },
    ]);
  });

  it("rejects an insert that fails for any other reason than a stored order", async () => {
    await fixture("CREATE TRIGGER refuse_ifood BEFORE INSERT ON ifood_orders BEGIN SELECT RAISE(ABORT, 'pedido recusado'); END");
    try {
      await expect(insertIfoodOrder({ id: "i4", ifoodOrderId: "ghi", raw: {}, receivedAt: at(4) })).rejects.toThrow("pedido recusado");
    } finally {
      await fixture("DROP TRIGGER refuse_ifood");
    }
    expect(await fresh.count("ifood_orders", "ifood_order_id = 'ghi'")).toBe(0);
  });

  it("fails the whole read when an order's data does not parse", async () => {
    await fresh.db.execute("INSERT INTO ifood_orders (id, ifood_order_id, raw_json, received_at) VALUES ('i-bad', 'bad', '{', $1)", [at(4)]);
    await expect(listIfoodOrders()).rejects.toThrow(SyntaxError);
  });
});

describe("audit log", () => {
  it("answers at most the limit, newest first, 100 by default", async () => {
    for (let i = 0; i < 105; i++) {
      const createdAt = `2026-08-02T${String(Math.floor(i / 60)).padStart(2, "0")}:${String(i % 60).padStart(2, "0")}:00.000Z`;
      await insertAuditLog({ id: `a${i}`, action: "venda_registrada", description: `Venda ${i}`, operatorName: i % 2 ? "Caio" : "", createdAt });
    }
    const all = await listAuditLogs();
    expect(all).toHaveLength(100);
    expect(all[0]).toEqual({ id: "a104", action: "venda_registrada", description: "Venda 104", operatorName: null, createdAt: "2026-08-02T01:44:00.000Z" });
    expect(all[99].id).toBe("a5");
    expect((await listAuditLogs(3)).map((a) => a.id)).toEqual(["a104", "a103", "a102"]);
    expect((await listAuditLogs(3))[1].operatorName).toBe("Caio");
  });
});
