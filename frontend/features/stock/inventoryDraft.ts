// The physical count kept in the web view's storage until it is confirmed or cleared.
import { readJson, removeItem, writeJson } from "../../host/storage";

export const inventoryDraftKey = "quintavo-stock-inventory-draft";

/**
 * Product id → text: the count as typed ("" = not counted), and the
 * adjustment's reason; and the system quantity the row showed when its count
 * was typed, so a count that outlives a change of stock says so.
 */
export interface InventoryEntries {
  counts: Record<string, string>;
  reasons: Record<string, string>;
  shown?: Record<string, number>;
}

type Store = Pick<Storage, "getItem" | "setItem" | "removeItem">;

const texts = (value: unknown): Record<string, string> => {
  if (!value || typeof value !== "object" || Array.isArray(value)) return {};
  return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === "string"));
};

const numbers = (value: unknown): Record<string, number> => {
  if (!value || typeof value !== "object" || Array.isArray(value)) return {};
  return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, number] => typeof entry[1] === "number" && Number.isFinite(entry[1])));
};

/** The stored counts, reasons and quantities shown; a missing key or unreadable JSON gives none. */
export function readInventoryDraft(storage: Store): InventoryEntries {
  const stored = readJson<unknown>(storage, inventoryDraftKey, null);
  const draft = stored && typeof stored === "object" ? (stored as Record<string, unknown>) : {};
  const shown = numbers(draft.shown);
  return { counts: texts(draft.counts), reasons: texts(draft.reasons), ...(Object.keys(shown).length ? { shown } : {}) };
}

export function writeInventoryDraft(storage: Store, entries: InventoryEntries, now: Date = new Date()): void {
  writeJson(storage, inventoryDraftKey, { ...entries, savedAt: now.toISOString() });
}

export const removeInventoryDraft = (storage: Store): void => removeItem(storage, inventoryDraftKey);
