// The physical count's rules: which rows show, what a typed count means, what
// differs, and what a confirmed count sends. Only the products given to the
// count take part; draft entries of any other product are left as they are.
import type { Product } from "../../domain/records";
import { largestActivePack, stockTolerance } from "../../domain/pricing";
import type { InventoryEntries } from "./inventoryDraft";
import { fieldText, isMeasureUnit, readNumber } from "../../domain/money";
import { productSearch } from "../../domain/search";

export const inventoryRowLimit = 80;

/** What `onSave` receives for one product: the counted quantity, the reason, and the system quantity the row showed. */
export interface InventoryCount {
  qty: number;
  reason: string;
  shown: number;
}

/** The rows shown: every searched word in "<brand> <name> <barcode>", then pending only when asked; at most 80. */
export function inventoryRows(products: readonly Product[], counts: Readonly<Record<string, string>>, query: string, pendingOnly: boolean): Product[] {
  const matches = productSearch(query, true);
  const rows: Product[] = [];
  for (const p of products) {
    if (!matches(p)) continue;
    if (pendingOnly && isCounted(counts[p.id])) continue;
    rows.push(p);
    if (rows.length === inventoryRowLimit) break;
  }
  return rows;
}

export const isCounted = (text: string | undefined): boolean => (text ?? "").trim() !== "";

/** The pack a row counts in ("Fardos" and "Avulsas"): the active pack with the most units. */
export function countingPack(product: Product): { units: number } | null {
  const pack = largestActivePack(product.packages);
  const units = Number(pack?.unitsPerPresentation);
  return pack && units > 1 ? { units } : null;
}

const wholeOrZero = (text: string) => {
  const n = readNumber(text, "quantity") ?? NaN;
  return Number.isFinite(n) ? Math.max(0, Math.trunc(n)) : 0;
};

/** Closed packs × units + loose units, as the count's text; both inputs empty is no count. */
export function countFromPacks(packs: string, loose: string, units: number): string {
  if (packs.trim() === "" && loose.trim() === "") return "";
  return fieldText(wholeOrZero(packs) * units + wholeOrZero(loose), "whole");
}

/** The quantity a typed count sends: never below 0, 0 when unreadable, whole unless a measure unit. */
export function countedQty(text: string, unit: string | null | undefined): number {
  const n = readNumber(text, "quantity") ?? NaN;
  const qty = Number.isFinite(n) ? Math.max(0, n) : 0;
  return isMeasureUnit(unit) ? qty : Math.round(qty);
}

/** The counted minus the system quantity, or null when the row is not counted or does not differ. */
export function countDifference(product: Product, text: string | undefined): number | null {
  if (!isCounted(text)) return null;
  const difference = countedQty(text!, product.unit) - (Number(product.qty) || 0);
  return Math.abs(difference) > stockTolerance ? difference : null;
}

export interface CountSummary {
  counted: number;
  divergences: number;
  /** A divergence without a non-blank reason. */
  missingReason: boolean;
}

export function countSummary(products: readonly Product[], entries: InventoryEntries): CountSummary {
  let counted = 0;
  let divergences = 0;
  let missingReason = false;
  for (const p of products) {
    if (isCounted(entries.counts[p.id])) counted += 1;
    if (countDifference(p, entries.counts[p.id]) === null) continue;
    divergences += 1;
    if (!(entries.reasons[p.id] ?? "").trim()) missingReason = true;
  }
  return { counted, divergences, missingReason };
}

/** One entry per divergence of the given products. */
export function countsToSave(products: readonly Product[], entries: InventoryEntries): Record<string, InventoryCount> {
  const out: Record<string, InventoryCount> = {};
  for (const p of products) {
    const text = entries.counts[p.id];
    if (countDifference(p, text) === null) continue;
    out[p.id] = { qty: countedQty(text!, p.unit), reason: (entries.reasons[p.id] ?? "").trim(), shown: Number(p.qty) || 0 };
  }
  return out;
}

/**
 * The system quantity a counted row showed when its count was typed, when the
 * stock has moved from it since; null otherwise.
 */
export function shownBefore(product: Product, entries: InventoryEntries): number | null {
  const shown = entries.shown?.[product.id];
  if (shown === undefined || !isCounted(entries.counts[product.id])) return null;
  return Math.abs(shown - (Number(product.qty) || 0)) > stockTolerance ? shown : null;
}

/** What the draft keeps after a confirmed count: the entries of products it was not given; null when none remain. */
export function draftAfterConfirm(products: readonly Product[], entries: InventoryEntries): InventoryEntries | null {
  const given = new Set(products.map((p) => p.id));
  const keep = (map: Record<string, string>) =>
    Object.fromEntries(Object.entries(map).filter(([id, text]) => !given.has(id) && text.trim() !== ""));
  const shown = Object.fromEntries(Object.entries(entries.shown ?? {}).filter(([id]) => !given.has(id)));
  const left = { counts: keep(entries.counts), reasons: keep(entries.reasons), ...(Object.keys(shown).length ? { shown } : {}) };
  return Object.keys(left.counts).length || Object.keys(left.reasons).length ? left : null;
}

const signedFormat = (unit: string | null | undefined) =>
  new Intl.NumberFormat("pt-BR", { maximumFractionDigits: isMeasureUnit(unit) ? 3 : 0, signDisplay: "exceptZero" });

/** "+2", "-1,5": the difference with its sign. */
export const differenceText = (difference: number, unit: string | null | undefined) => signedFormat(unit).format(difference);
