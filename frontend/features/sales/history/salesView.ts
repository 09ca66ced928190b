// The history list's view, kept per machine.
import { readText, writeText } from "../../../host/storage";

export const salesViewKey = "quintavo-vendas-view";
export type SalesView = "cards" | "lista";

export function readSalesView(storage: Storage | undefined): SalesView {
  return readText(storage, salesViewKey) === "lista" ? "lista" : "cards";
}

export const writeSalesView = (storage: Storage | undefined, view: SalesView): void => writeText(storage, salesViewKey, view);
