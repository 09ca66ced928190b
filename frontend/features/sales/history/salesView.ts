// The history list's view, kept per machine.
import { readItem } from "../../../store/preferences";

export const salesViewKey = "quintavo-vendas-view";
export type SalesView = "cards" | "lista";

/** The page's storage; none outside a browser. */
export const pageStorage = (): Storage | undefined => (typeof window === "undefined" ? undefined : window.localStorage);

export function readSalesView(storage: Storage | undefined): SalesView {
  return storage && readItem(storage, salesViewKey) === "lista" ? "lista" : "cards";
}

export function writeSalesView(storage: Storage | undefined, view: SalesView): void {
  try {
    storage?.setItem(salesViewKey, view);
  } catch {
    // a refusing storage keeps the view for this run only
  }
}
