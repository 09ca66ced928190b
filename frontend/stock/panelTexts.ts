// How the stock panels show a product, a quantity and a date.
import { formatDateOnly, localDayOf } from "../data/dates";
import type { Product } from "../data/records";
import { productTitle } from "./stockTexts";

/** "<brand> <name>" trimmed, or "Produto" when both are empty. */
export const panelLabel = (p: Pick<Product, "brand" | "name">): string => productTitle(p) || "Produto";

const measureUnits = new Set(["kg", "g", "l", "litro", "ml", "m"]);

/** A unit counted in fractions (weight, volume, length). */
export const isMeasureUnit = (unit: string | null | undefined): boolean =>
  measureUnits.has(String(unit ?? "").trim().toLocaleLowerCase("pt-BR"));

const measure = new Intl.NumberFormat("pt-BR", { maximumFractionDigits: 3 });
const whole = new Intl.NumberFormat("pt-BR", { maximumFractionDigits: 0 });

/** A quantity in pt-BR: up to 3 decimals for a measure unit, else a whole number. */
export function formatPanelQty(qty: number, unit: string | null | undefined): string {
  const n = Number.isFinite(qty) ? qty : 0;
  return (isMeasureUnit(unit) ? measure : whole).format(n);
}

/** An instant as its local day, dd/mm/yyyy, or "—". */
export function instantDay(instant: string | null | undefined): string {
  const d = instant ? new Date(instant) : null;
  return d && !Number.isNaN(d.getTime()) ? formatDateOnly(localDayOf(d)) : "—";
}

/** A day (YYYY-MM-DD) as that very day, dd/mm/yyyy, or "—". */
export const dayText = (day: string | null | undefined): string => (day ? formatDateOnly(day) || "—" : "—");
