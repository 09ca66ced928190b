import { afterEach, describe, expect, it, vi } from "vitest";
import { MemoryStorage } from "../testing/memoryStorage";
import { readJson, readText, removeItem, writeJson, writeText } from "./storage";

/** A storage the web view refuses: private mode, a full quota, a locked profile. */
const refusing: Storage = Object.assign(new MemoryStorage(), {
  getItem: () => {
    throw new DOMException("denied", "SecurityError");
  },
  setItem: () => {
    throw new DOMException("full", "QuotaExceededError");
  },
  removeItem: () => {
    throw new DOMException("denied", "SecurityError");
  },
});

afterEach(() => vi.restoreAllMocks());

describe("reads", () => {
  const stored = () => new MemoryStorage({ text: "lista", json: '{"a":[1]}', broken: "{oops", empty: "" });

  it.each<[string, Storage | undefined, string, string | null, unknown]>([
    ["a stored key", stored(), "json", '{"a":[1]}', { a: [1] }],
    ["a missing key", stored(), "none", null, "fallback"],
    ["text that is not JSON", stored(), "broken", "{oops", "fallback"],
    ["an empty text", stored(), "empty", "", "fallback"],
    ["a refusing storage", refusing, "json", null, "fallback"],
    ["no storage", undefined, "json", null, "fallback"],
  ])("%s", (_, storage, key, text, json) => {
    expect(readText(storage, key)).toBe(text);
    expect(readJson(storage, key, "fallback")).toEqual(json);
  });
});

describe("writes", () => {
  it("stores text and JSON and removes a key", () => {
    const storage = new MemoryStorage({ old: "1" });
    writeText(storage, "view", "lista");
    writeJson(storage, "queue", [{ productId: "p1" }]);
    removeItem(storage, "old");
    expect([storage.getItem("view"), storage.getItem("queue"), storage.getItem("old")]).toEqual(["lista", '[{"productId":"p1"}]', null]);
  });

  it("a refusing storage throws at no caller and each refusal names its key on the console", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    writeText(refusing, "quintavo-a", "x");
    writeJson(refusing, "quintavo-b", { x: 1 });
    removeItem(refusing, "quintavo-c");
    writeText(undefined, "quintavo-d", "x");
    expect(logged.mock.calls.map(([text]) => text)).toEqual(["Falha ao gravar quintavo-a", "Falha ao gravar quintavo-b", "Falha ao remover quintavo-c"]);
  });
});
