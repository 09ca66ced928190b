import { describe, expect, it } from "vitest";
import { HostError } from "../host/errors";
import { insertAuditLog } from "./audit";
import { insertProduct } from "./catalog";
import { withTransaction } from "./db";
import { insertLot } from "./lots";
import { insertMovement } from "./movements";
import { countCalls, useFreshDb } from "./testing/freshDb";
import { snapshot as dump } from "./testing/snapshot";
import { fixture } from "../testing/fixture";

const IDLE_MS = 600;
const fresh = useFreshDb({ QUINTAVO_TEST_SQL_TX_IDLE_MS: String(IDLE_MS) });
const snapshot = () => dump(fresh.db);

function product(id: string) {
  return { id, name: `Produto ${id}`, brand: "Marca", categoryId: "long_neck", cost: 3, price: 6, qty: 10, unit: "un" };
}

const sleep = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

describe("withTransaction", () => {
  it("commits every write together, unseen outside until the commit", async () => {
    let seenInside = -1;
    let seenOutside = -1;
    const answer = await withTransaction(async (tx) => {
      await insertProduct(product("t1"), tx);
      await insertLot({ productId: "t1", qty: 10, cost: 3 }, tx);
      seenInside = (await tx.select("SELECT id FROM products WHERE id = 't1'")).length;
      seenOutside = await fresh.count("products", "id = 't1'");
      return "feito";
    });
    expect(answer).toBe("feito");
    expect(seenInside).toBe(1);
    expect(seenOutside).toBe(0);
    expect(await fresh.count("products", "id = 't1'")).toBe(1);
    expect(await fresh.count("product_lots", "product_id = 't1'")).toBe(1);
  });

  it("leaves every table unchanged when its fourth statement fails", async () => {
    await fixture(
      `CREATE TRIGGER refuse_marked_audit BEFORE INSERT ON audit_logs WHEN NEW.action = 'recusar'
       BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
    );
    const before = await snapshot();
    const failure = await withTransaction(async (tx) => {
      await insertProduct(product("t2"), tx);
      await insertLot({ productId: "t2", qty: 10, cost: 3 }, tx);
      await insertMovement({ id: "m-t2", type: "entrada", productId: "t2", qty: 10, value: 30, date: "2026-01-01T00:00:00.000Z" }, tx);
      await insertAuditLog({ id: "a-t2", action: "recusar", description: "x", createdAt: "2026-01-01T00:00:00.000Z" }, tx);
    }).catch((e) => e);
    expect(failure).toMatchObject({ message: expect.stringContaining("recusado pelo gatilho de teste") });
    expect(await snapshot()).toEqual(before);
    // The write lock went with the rollback.
    await insertProduct(product("t2b"));
    expect(await fresh.count("products", "id = 't2b'")).toBe(1);
  });

  it("rejects with the work's own failure", async () => {
    const refusal = new Error("Estoque insuficiente");
    await expect(
      withTransaction(async (tx) => {
        await insertProduct(product("t3"), tx);
        throw refusal;
      }),
    ).rejects.toBe(refusal);
    expect(await fresh.count("products", "id = 't3'")).toBe(0);
  });

  it("joins a transaction already open instead of starting one", async () => {
    const { calls, failure } = await countCalls("shell:sql.begin", () =>
      withTransaction(async (outer) => {
        const inner = await withTransaction(async (tx) => {
          expect(tx).toBe(outer);
          await insertProduct(product("t4"), tx);
          return tx.tx;
        }, outer);
        expect(inner).toBe(outer.tx);
        throw new Error("desistir");
      }),
    );
    expect(calls).toBe(1);
    expect((failure as Error).message).toBe("desistir");
    // The inner work did not commit on its own.
    expect(await fresh.count("products", "id = 't4'")).toBe(0);
  });

  it("is rolled back by the host when abandoned, releasing the write lock", async () => {
    const tx = await fresh.db.sql.begin();
    await fresh.db.sql.execute("INSERT INTO audit_logs (id, action, description, created_at) VALUES ($1, 'x', 'x', 'x')", ["abandoned"], tx);
    await sleep(IDLE_MS * 3);
    const started = Date.now();
    await insertProduct(product("t5"));
    // Far below the 5 s busy wait: nobody held the lock any more.
    expect(Date.now() - started).toBeLessThan(2000);
    expect(await fresh.count("audit_logs", "id = 'abandoned'")).toBe(0);
    const late = await fresh.db.sql.commit(tx).catch((e) => e);
    expect(late).toBeInstanceOf(HostError);
    expect(late.message).toBe("A operação demorou demais e foi desfeita. Nada foi alterado.");
  });
});

describe("Db.batch", () => {
  const note = (id: string, action = "nota") => ({
    query: "INSERT INTO audit_logs (id, action, description, created_at) VALUES ($1, $2, 'x', 'x')",
    values: [id, action],
  });

  it("sends its writes in one call, in a transaction of its own, and answers each one", async () => {
    const { calls, value } = await countCalls("shell:sql.batch", () =>
      fresh.db.batch([note("b1"), note("b2"), { query: "UPDATE audit_logs SET description = 'y' WHERE id LIKE 'b%'" }]),
    );
    expect(calls).toBe(1);
    expect(value?.map((r) => r.rowsAffected)).toEqual([1, 1, 2]);
    expect(await fresh.count("audit_logs", "id LIKE 'b%' AND description = 'y'")).toBe(2);
  });

  it("writes nothing when its fourth statement fails, on its own or inside a transaction", async () => {
    await fixture(
      `CREATE TRIGGER refuse_batch_audit BEFORE INSERT ON audit_logs WHEN NEW.action = 'recusar_lote'
       BEGIN SELECT RAISE(ABORT, 'lote recusado pelo gatilho de teste'); END`,
    );
    const before = await snapshot();
    const writes = [note("c1"), note("c2"), note("c3"), note("c4", "recusar_lote"), note("c5")];
    await expect(fresh.db.batch(writes)).rejects.toThrow("lote recusado pelo gatilho de teste");
    expect(await snapshot()).toEqual(before);

    const failure = await withTransaction(async (tx) => {
      await insertProduct(product("t6"), tx);
      await tx.batch(writes);
    }).catch((e) => e);
    expect(failure).toMatchObject({ command: "shell:sql.batch", message: expect.stringContaining("lote recusado pelo gatilho de teste") });
    expect(await snapshot()).toEqual(before);
  });

  it("joins the transaction of its handle: nothing is seen outside before the commit", async () => {
    let seenOutside = -1;
    await withTransaction(async (tx) => {
      await tx.batch([note("d1"), note("d2")]);
      seenOutside = await fresh.count("audit_logs", "id LIKE 'd%'");
    });
    expect(seenOutside).toBe(0);
    expect(await fresh.count("audit_logs", "id LIKE 'd%'")).toBe(2);
    expect((await countCalls("shell:sql.batch", () => fresh.db.batch([]))).calls).toBe(0);
  });
});
