// The keyboard shortcut map: which key runs each action. Keys are stored as the
// web view reports them, one character in lower case or a key name (F5).
import type { TabId } from "../../domain/tabs";

export type ShortcutActionId =
  | "newSale"
  | "dashboard"
  | "caixa"
  | "vendas"
  | "estoque"
  | "contas"
  | "despesas"
  | "orcamentos"
  | "combos"
  | "clientes"
  | "categorias"
  | "pedidos";

/** An action without a key holds the empty text or null. */
export type ShortcutMap = Record<ShortcutActionId, string | null>;

export const shortcutsKey = "quintavo-shortcuts";

/** The actions in the order the shortcut dialog lists them. */
export const shortcutActions: readonly { id: ShortcutActionId; label: string }[] = [
  { id: "newSale", label: "Nova venda" },
  { id: "dashboard", label: "Painel" },
  { id: "caixa", label: "Caixa" },
  { id: "vendas", label: "Vendas" },
  { id: "estoque", label: "Estoque" },
  { id: "contas", label: "Contas a Pagar" },
  { id: "despesas", label: "Despesas" },
  { id: "orcamentos", label: "Orçamentos" },
  { id: "combos", label: "Combos" },
  { id: "clientes", label: "Clientes" },
  { id: "categorias", label: "Categorias" },
  { id: "pedidos", label: "Pedidos" },
];

export const defaultShortcuts: Readonly<ShortcutMap> = Object.freeze({
  newSale: "n",
  dashboard: "1",
  caixa: "2",
  vendas: "3",
  estoque: "4",
  contas: "5",
  despesas: "6",
  orcamentos: "7",
  combos: "8",
  clientes: "9",
  categorias: "0",
  pedidos: "",
});

/** The actions that open a tab, each the tab of the same id, in dialog order. */
export const shortcutTabs: readonly { action: ShortcutActionId; tab: TabId }[] = shortcutActions
  .filter((action) => action.id !== "newSale")
  .map((action) => ({ action: action.id, tab: action.id as TabId }));

/** One character is lower-cased; a longer key name stays as it is. */
export function normalizeShortcutKey(key: string): string {
  return key.length === 1 ? key.toLowerCase() : key;
}

/** "—" for no key, "Espaço" for a space, one character in upper case, else the key name. */
export function formatShortcutKey(key: string | null | undefined): string {
  if (key == null || key === "") return "—";
  if (key === " ") return "Espaço";
  if (key.length === 1) return key.toUpperCase();
  return key;
}

/**
 * The stored text laid over the defaults: an action added later gets its
 * default key, and a stored null or empty key wins over the default.
 * Unparsable text gives the defaults.
 */
export function parseShortcuts(text: string | null): ShortcutMap {
  const map: ShortcutMap = { ...defaultShortcuts };
  if (text == null) return map;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return map;
  }
  if (!stored || typeof stored !== "object" || Array.isArray(stored)) return map;
  for (const { id } of shortcutActions) {
    if (!Object.hasOwn(stored, id)) continue;
    const key = (stored as Record<string, unknown>)[id];
    if (key === null || typeof key === "string") map[id] = key;
  }
  return map;
}

/** The map with `key` given to `action`; every other action that held it loses it. */
export function assignShortcutKey(map: ShortcutMap, action: ShortcutActionId, key: string): ShortcutMap {
  const next = { ...map };
  for (const { id } of shortcutActions) if (id !== action && next[id] === key) next[id] = null;
  next[action] = key;
  return next;
}

/** What a key press does while the dialog captures a key for an action. */
export type CaptureStep = { kind: "cancel" } | { kind: "ignore" } | { kind: "assign"; key: string };

// "?" toggles the dialog and a modifier alone never reaches the handler as a
// key, so neither could ever fire as a shortcut: they are swallowed instead.
const unassignable = new Set(["?", "Control", "Alt", "Meta"]);

export function captureStep(key: string): CaptureStep {
  if (key === "Escape") return { kind: "cancel" };
  if (unassignable.has(key)) return { kind: "ignore" };
  return { kind: "assign", key: normalizeShortcutKey(key) };
}
