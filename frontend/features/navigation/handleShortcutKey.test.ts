import { describe, expect, it } from "vitest";
import { handleShortcutKey, preventsDefault, type KeyPress, type ShortcutState } from "./handleShortcutKey";
import { defaultShortcuts } from "./shortcuts";

const everything = () => true;
const withoutFinancial = (p: string) => p !== "financial";
const withoutSales = (p: string) => p !== "sales";

const base: ShortcutState = { shortcuts: { ...defaultShortcuts }, can: everything, locked: false, saleOpen: false };
const refused = { kind: "refuse", message: "Este operador não tem acesso a esta área." };

type Case = [string, Partial<KeyPress> & { key: string }, Partial<ShortcutState>, object];

const cases: Case[] = [
  ["a digit elsewhere switches tab", { key: "4" }, {}, { kind: "navigate", tab: "estoque" }],
  ["0 opens categories", { key: "0" }, {}, { kind: "navigate", tab: "categorias" }],
  ["typing a digit in a field types it", { key: "4", target: "field" }, {}, { kind: "pass" }],
  ["n opens the point of sale", { key: "n" }, {}, { kind: "newSale" }],
  ["Shift+N opens it too", { key: "N", shift: true }, {}, { kind: "newSale" }],
  ["Ctrl+4 is left to the web view", { key: "4", ctrl: true }, {}, { kind: "pass" }],
  ["Alt+4 likewise", { key: "4", alt: true }, {}, { kind: "pass" }],
  ["Meta+n likewise", { key: "n", meta: true }, {}, { kind: "pass" }],
  ["? toggles the shortcut list", { key: "?", shift: true }, {}, { kind: "toggleShortcuts" }],
  ["? in a field types", { key: "?", target: "field" }, {}, { kind: "pass" }],
  ["a key that matches nothing keeps its default", { key: "x" }, {}, { kind: "pass" }],
  ["Escape runs from anywhere", { key: "Escape", target: "field", ctrl: true }, {}, { kind: "escape" }],
  ["a tab the operator may not open is refused", { key: "5" }, { can: withoutFinancial }, refused],
  ["another tab for that operator opens", { key: "4" }, { can: withoutFinancial }, { kind: "navigate", tab: "estoque" }],
  ["the point of sale needs the sales permission", { key: "n" }, { can: withoutSales }, refused],
  ["a key moved to the dashboard opens it", { key: "n" }, { shortcuts: { ...defaultShortcuts, newSale: null, dashboard: "n" } }, { kind: "navigate", tab: "dashboard" }],
  ["an action without a key never fires", { key: "1" }, { shortcuts: { ...defaultShortcuts, dashboard: "" } }, { kind: "pass" }],
  ["a key name such as F5 fires", { key: "F5" }, { shortcuts: { ...defaultShortcuts, pedidos: "F5" } }, { kind: "navigate", tab: "pedidos" }],
  ["a space fires when assigned", { key: " " }, { shortcuts: { ...defaultShortcuts, caixa: " " } }, { kind: "navigate", tab: "caixa" }],
  // a scan never switches tab
  ["with the point of sale open, 1 does nothing", { key: "1" }, { saleOpen: true }, { kind: "pass" }],
  ["with the point of sale open, a does nothing", { key: "a" }, { saleOpen: true }, { kind: "pass" }],
  ["with the point of sale open, n does nothing", { key: "n" }, { saleOpen: true }, { kind: "pass" }],
  ["with the point of sale open, ? does nothing", { key: "?" }, { saleOpen: true }, { kind: "pass" }],
  ["with the point of sale open, Escape still runs", { key: "Escape" }, { saleOpen: true }, { kind: "escape" }],
  ["with the point of sale open, F5 still fires", { key: "F5" }, { saleOpen: true, shortcuts: { ...defaultShortcuts, estoque: "F5" } }, { kind: "navigate", tab: "estoque" }],
  ["with the point of sale open, a space still fires", { key: " " }, { saleOpen: true, shortcuts: { ...defaultShortcuts, caixa: " " } }, { kind: "navigate", tab: "caixa" }],
  // locked: nobody signed in while an owner is registered
  ["locked, a digit is inert", { key: "1" }, { locked: true }, { kind: "pass" }],
  ["locked, n is inert", { key: "n" }, { locked: true }, { kind: "pass" }],
  ["locked, ? is inert", { key: "?" }, { locked: true }, { kind: "pass" }],
  ["locked, Escape is inert", { key: "Escape" }, { locked: true }, { kind: "pass" }],
];

describe("handleShortcutKey", () => {
  it.each(cases)("%s", (_name, press, state, action) => {
    expect(handleShortcutKey({ target: "other", ...press }, { ...base, ...state })).toEqual(action);
  });

  it("prevents the default action of every key it takes, not of Escape or a passed key", () => {
    expect(preventsDefault({ kind: "navigate", tab: "estoque" })).toBe(true);
    expect(preventsDefault({ kind: "newSale" })).toBe(true);
    expect(preventsDefault({ kind: "toggleShortcuts" })).toBe(true);
    expect(preventsDefault({ kind: "refuse", message: "x" })).toBe(true);
    expect(preventsDefault({ kind: "escape" })).toBe(false);
    expect(preventsDefault({ kind: "pass" })).toBe(false);
  });
});
