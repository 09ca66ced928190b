import { describe, expect, it } from "vitest";
import {
  priorityHiddenKey,
  purchaseQueueKey,
  queueWith,
  queueWithout,
  readPriorityHidden,
  readPurchaseQueue,
  readStockSection,
  stockSectionKey,
  writePurchaseQueue,
} from "./stockPreferences";

const storage = (entries: Record<string, string> = {}) => {
  const map = new Map(Object.entries(entries));
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), map };
};

describe("the stock screen's stored preferences", () => {
  it.each([
    [undefined, "overview"],
    ["lots", "lots"],
    ["nada", "overview"],
  ])("section %j → %s", (stored, section) => {
    expect(readStockSection(storage(stored ? { [stockSectionKey]: stored } : {}))).toBe(section);
  });

  it("the priority panel is hidden only by \"true\"", () => {
    expect([readPriorityHidden(storage({ [priorityHiddenKey]: "true" })), readPriorityHidden(storage({ [priorityHiddenKey]: "1" }))]).toEqual([true, false]);
  });

  it.each([["{"], ["{}"], ["[1, null, {\"qty\": 2}]"]])("an unreadable queue %s reads as empty", (text) => {
    expect(readPurchaseQueue(storage({ [purchaseQueueKey]: text }))).toEqual([]);
  });

  it("re-adding a product moves its one item to the end; the queue round-trips", () => {
    const item = (productId: string, qty: number) => ({ productId, qty, supplier: "", createdAt: "2026-03-10T12:00:00.000Z" });
    let queue = queueWith(queueWith([], item("a", 1)), item("b", 2));
    queue = queueWith(queue, item("a", 5));
    expect(queue.map((q) => [q.productId, q.qty])).toEqual([["b", 2], ["a", 5]]);
    const s = storage();
    writePurchaseQueue(s, queueWithout(queue, "b"));
    expect(readPurchaseQueue(s)).toEqual([item("a", 5)]);
  });
});
