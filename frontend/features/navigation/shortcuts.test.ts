import { describe, expect, it } from "vitest";
import {
  assignShortcutKey,
  captureStep,
  defaultShortcuts,
  formatShortcutKey,
  parseShortcuts,
  shortcutActions,
  shortcutsKey,
  shortcutTabs,
} from "./shortcuts";

describe("the shortcut tables", () => {
  it("gives n, 1 to 9 and 0, and no key to pedidos", () => {
    expect(shortcutsKey).toBe("quintavo-shortcuts");
    expect(shortcutActions.map((a) => [a.id, defaultShortcuts[a.id]])).toEqual([
      ["newSale", "n"], ["dashboard", "1"], ["caixa", "2"], ["vendas", "3"], ["estoque", "4"], ["contas", "5"],
      ["despesas", "6"], ["orcamentos", "7"], ["combos", "8"], ["clientes", "9"], ["categorias", "0"], ["pedidos", ""],
    ]);
    expect(shortcutTabs.map((s) => s.tab)).toEqual(shortcutActions.slice(1).map((a) => a.id));
  });
});

describe("formatShortcutKey", () => {
  it.each([
    ["", "—"], [null, "—"], [undefined, "—"], [" ", "Espaço"], ["n", "N"], ["4", "4"], ["F5", "F5"], ["ArrowUp", "ArrowUp"],
  ])("%j shows %s", (key, shown) => {
    expect(formatShortcutKey(key)).toBe(shown);
  });
});

describe("the stored map laid over the defaults", () => {
  it.each([
    ["missing", null, {}],
    ["unparsable", "{", {}],
    ["a list", "[1]", {}],
    ["a reassigned key", JSON.stringify({ estoque: "e" }), { estoque: "e" }],
    ["a stored null wins over the default", JSON.stringify({ newSale: null }), { newSale: null }],
    ["a stored empty key wins over the default", JSON.stringify({ dashboard: "" }), { dashboard: "" }],
    ["an action missing from an older map gets its default", JSON.stringify({ pedidos: "p" }), { pedidos: "p" }],
    ["unknown actions and non-text keys are dropped", JSON.stringify({ foo: "x", caixa: 7 }), {}],
  ])("%s", (_name, text, changes) => {
    const map = parseShortcuts(text);
    expect(map).toEqual({ ...defaultShortcuts, ...changes });
    expect(Object.keys(map)).toEqual(shortcutActions.map((a) => a.id));
  });
});

describe("capturing a key", () => {
  it("reassigning a key clears its old owner", () => {
    const map = assignShortcutKey({ ...defaultShortcuts }, "dashboard", "n");
    expect(map.dashboard).toBe("n");
    expect(map.newSale).toBeNull();
    expect(formatShortcutKey(map.newSale)).toBe("—");
    expect(assignShortcutKey(map, "caixa", "1")).toMatchObject({ caixa: "1", dashboard: "n" });
  });

  it.each([
    ["Escape", { kind: "cancel" }],
    ["?", { kind: "ignore" }],
    ["Control", { kind: "ignore" }],
    ["Alt", { kind: "ignore" }],
    ["Meta", { kind: "ignore" }],
    ["N", { kind: "assign", key: "n" }],
    [" ", { kind: "assign", key: " " }],
    ["F5", { kind: "assign", key: "F5" }],
    ["Shift", { kind: "assign", key: "Shift" }],
  ])("%j", (key, step) => {
    expect(captureStep(key)).toEqual(step);
  });
});
