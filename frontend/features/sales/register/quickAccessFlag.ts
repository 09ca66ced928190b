// Whether the quick-access grid is open, kept in the web view's storage across sales and openings.
import { readItem } from "../../../store/preferences";

export const quickAccessKey = "quintavo-sale-quick-access-open";

export function readQuickAccessOpen(storage: Storage): boolean {
  return readItem(storage, quickAccessKey) === "true";
}

export function writeQuickAccessOpen(storage: Storage, open: boolean): void {
  try {
    storage.setItem(quickAccessKey, String(open));
  } catch (failure) {
    console.error("Falha ao gravar o acesso rápido da venda", failure);
  }
}
