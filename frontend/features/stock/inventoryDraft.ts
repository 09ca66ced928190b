// The physical count kept in the web view's storage until it is confirmed or cleared.
import { readJson, removeItem, writeJson } from "../../host/storage";

export const inventoryDraftKey = "quintavo-stock-inventory-draft";

/** Product id → text: the count as typed ("" = not counted), and the adjustment's reason. */
export interface InventoryEntries {
  counts: Record<string, string>;
  reasons: Record<string, string>;
}

type Store = Pick<Storage, "getItem" | "setItem" | "removeItem">;

const texts = (value: unknown): Record<string, string> => {
  if (!value || typeof value !== "object" || Array.isArray(value)) return {};
  return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === "string"));
};

/** The stored counts and reasons; a missing key or unreadable JSON gives none. */
export function readInventoryDraft(storage: Store): InventoryEntries {
  const stored = readJson<unknown>(storage, inventoryDraftKey, null);
  const draft = stored && typeof stored === "object" ? (stored as Record<string, unknown>) : {};
  return { counts: texts(draft.counts), reasons: texts(draft.reasons) };
}

export function writeInventoryDraft(storage: Store, entries: InventoryEntries, now: Date = new Date()): void {
  writeJson(storage, inventoryDraftKey, { ...entries, savedAt: now.toISOString() });
}

export const removeInventoryDraft = (storage: Store): void => removeItem(storage, inventoryDraftKey);
