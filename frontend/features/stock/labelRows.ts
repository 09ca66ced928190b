// The rows of the label dialog: a unit row per product and a row per active
// pack, the search over them, and the sheet the selection prints.
import type { Product, ProductPackage } from "../../domain/records";
import { productLabel } from "../../domain/stockTexts";
import { readNumber } from "../../domain/money";
import { foldText, hasEveryWord, searchWords } from "../../domain/search";

export interface LabelRow {
  /** The product id, or "<product id>::<pack id>". */
  key: string;
  product: Product;
  pack: ProductPackage | null;
  /** "<brand> <name>", plus " · <pack name>" on pack rows. */
  title: string;
  /** What the search looks in, folded (lower case, no accents). */
  haystack: string;
}

export function labelRowsOf(products: readonly Product[]): LabelRow[] {
  const rows: LabelRow[] = [];
  for (const product of products) {
    const base = productLabel(product);
    rows.push({ key: product.id, product, pack: null, title: base, haystack: foldText(`${base} ${product.barcode ?? ""}  `) });
    for (const pack of product.packages ?? []) {
      if (!pack.active) continue;
      rows.push({
        key: `${product.id}::${pack.id}`,
        product,
        pack,
        title: `${base} · ${pack.name}`,
        haystack: foldText(`${base} ${product.barcode ?? ""} ${pack.name} ${pack.barcode ?? ""}`),
      });
    }
  }
  return rows;
}

export function searchLabelRows(rows: readonly LabelRow[], query: string): readonly LabelRow[] {
  const words = searchWords(query);
  return words.length ? rows.filter((row) => hasEveryWord(row.haystack, words)) : rows;
}

/** A typed number of labels: at least 1; unreadable counts as 1. */
export function labelCount(value: unknown): number {
  const n = typeof value === "number" ? Math.floor(value) : readNumber(String(value ?? ""), "whole");
  return n !== null && Number.isFinite(n) && n >= 1 ? n : 1;
}

/** The labels a typed count asks for: none while the text is not a whole number; empty asks for 1. */
export function rowLabelCount(text: string): number {
  return text.trim() !== "" && readNumber(text, "whole") === null ? 0 : labelCount(text);
}

/** Key → number of labels, in the order the rows were ticked. */
export type LabelSelection = ReadonlyMap<string, number>;

export function labelTotal(selection: LabelSelection): number {
  let total = 0;
  for (const n of selection.values()) total += n;
  return total;
}

/** Every label of the sheet, each row repeated by its number, in ticking order. */
export function labelSheet(selection: LabelSelection, rowByKey: ReadonlyMap<string, LabelRow>): LabelRow[] {
  const sheet: LabelRow[] = [];
  for (const [key, n] of selection) {
    const row = rowByKey.get(key);
    if (row) for (let i = 0; i < n; i += 1) sheet.push(row);
  }
  return sheet;
}
