// The stock screen's newest movements as stored: one product's or one type's,
// newest first, equal dates in the order they were written, cut at the limit.
import { beforeAll, describe, expect, it } from "vitest";
import { insertMovement, listMovements } from "./movements";
import { readNewestMovements } from "./newestMovements";
import { useFreshDb } from "./testing/freshDb";
import type { NewestOf } from "../domain/derived/stockIndicators";

useFreshDb();

const at = (day: number) => `2025-03-${String(day).padStart(2, "0")}T12:00:00.000Z`;

beforeAll(async () => {
  const rows = [
    { id: "a", type: "entrada", productId: "p1", date: at(1) },
    { id: "b", type: "saida", productId: "p1", date: at(12) },
    { id: "c", type: "ajuste", productId: "p2", date: at(12) },
    { id: "d", type: "entrada", productId: "p1", date: at(12) },
    { id: "e", type: "entrada", productId: "p2", date: at(5) },
    { id: "f", type: "ajuste", productId: "p1", date: at(3) },
  ];
  for (const row of rows) await insertMovement({ qty: 1, value: 1, ...row });
});

describe("the newest movements read from the database", () => {
  it.each<[NewestOf, number]>([
    [{ productId: "p1" }, 20],
    [{ productId: "p1" }, 2],
    [{ productId: "p3" }, 20],
    [{ type: "entrada" }, 20],
    [{ type: "ajuste" }, 1],
  ])("%j, %i of them, as memory's newest-first list gives them", async (which, limit) => {
    const memory = (await listMovements()).filter((m) => ("productId" in which ? m.productId === which.productId : m.type === which.type));
    expect(await readNewestMovements(which, limit)).toEqual(memory.slice(0, limit));
  });

  it("keeps the order the rows were written in at one instant", async () => {
    expect((await readNewestMovements({ productId: "p1" }, 20)).map((m) => m.id)).toEqual(["b", "d", "f", "a"]);
  });
});
