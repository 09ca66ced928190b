// How the stock panels show a product, a quantity and a date.
import { formatDateOnly, localDayOf } from "../../domain/dates";
import type { Product } from "../../domain/records";
import { productLabel } from "../../domain/stockTexts";

/** "<brand> <name>" trimmed, or "Produto" when both are empty. */
export const panelLabel = (p: Pick<Product, "brand" | "name">): string => productLabel(p) || "Produto";

/** An instant as its local day, dd/mm/yyyy, or "—". */
export function instantDay(instant: string | null | undefined): string {
  const d = instant ? new Date(instant) : null;
  return d && !Number.isNaN(d.getTime()) ? formatDateOnly(localDayOf(d)) : "—";
}

/** A day (YYYY-MM-DD) as that very day, dd/mm/yyyy, or "—". */
export const dayText = (day: string | null | undefined): string => (day ? formatDateOnly(day) || "—" : "—");
