// The physical count kept in the web view's storage until it is confirmed or cleared.
import { parseJson } from "../../domain/convert";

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
  let stored: unknown = null;
  try {
    stored = parseJson<unknown>(storage.getItem(inventoryDraftKey), null);
  } catch {
    stored = null;
  }
  const draft = stored && typeof stored === "object" ? (stored as Record<string, unknown>) : {};
  return { counts: texts(draft.counts), reasons: texts(draft.reasons) };
}

export function writeInventoryDraft(storage: Store, entries: InventoryEntries, now: Date = new Date()): void {
  try {
    storage.setItem(inventoryDraftKey, JSON.stringify({ ...entries, savedAt: now.toISOString() }));
  } catch (failure) {
    console.error(`Falha ao gravar ${inventoryDraftKey}`, failure);
  }
}

export function removeInventoryDraft(storage: Store): void {
  try {
    storage.removeItem(inventoryDraftKey);
  } catch (failure) {
    console.error(`Falha ao remover ${inventoryDraftKey}`, failure);
  }
}
