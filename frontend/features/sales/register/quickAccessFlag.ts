// Whether the quick-access grid is open, kept in the web view's storage across sales and openings.
import { readText, writeText } from "../../../host/storage";

export const quickAccessKey = "quintavo-sale-quick-access-open";

export function readQuickAccessOpen(storage: Storage): boolean {
  return readText(storage, quickAccessKey) === "true";
}

export const writeQuickAccessOpen = (storage: Storage, open: boolean): void => writeText(storage, quickAccessKey, String(open));
