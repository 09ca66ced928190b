// The rows of the NF-e review: each invoice item matched to the catalogue by
// barcode, with the choices the operator makes before entering it.
import type { Category, Product } from "../../domain/records";
import type { NfeInvoice, NfeItem } from "../../host/nfeXml";
import { fieldText, readNumberOrZero } from "../../domain/money";

export interface NfeReviewRow extends NfeItem {
  include: boolean;
  matchedProductId: string | null;
  matchedCategoryName: string | null;
  categoryId: string;
  /** The "Venda" input as typed; empty counts as 0. */
  price: number | string;
  presentationId: string;
}

export function initialNfeRows(invoice: NfeInvoice, products: readonly Product[], categories: readonly Category[]): NfeReviewRow[] {
  const byBarcode = new Map<string, Product>();
  for (const p of products) if (p.barcode && !byBarcode.has(p.barcode)) byBarcode.set(p.barcode, p);
  const categoryName = new Map(categories.map((c) => [c.id, c.name]));
  return invoice.items.map((item) => {
    const match = item.barcode ? byBarcode.get(item.barcode) ?? null : null;
    return {
      ...item,
      // Nothing to enter for a quantity of 0: the row starts unticked and stays so.
      include: item.qty > 0,
      matchedProductId: match?.id ?? null,
      matchedCategoryName: match ? categoryName.get(match.categoryId) ?? null : null,
      categoryId: match ? match.categoryId : categories[0]?.id ?? "",
      price: match ? fieldText(Number(match.price) || 0, "amount") : 0,
      presentationId: "",
    };
  });
}

export interface NfeReviewSummary {
  included: number;
  existing: number;
  created: number;
  /** An included new row lacks a category or a name. */
  needsCategory: boolean;
  /** An included row's "Venda" cannot be read. */
  priceRefused: boolean;
  canConfirm: boolean;
}

export function nfeReviewSummary(rows: readonly NfeReviewRow[]): NfeReviewSummary {
  const included = rows.filter((r) => r.include);
  const existing = included.filter((r) => r.matchedProductId).length;
  const needsCategory = included.some((r) => !r.matchedProductId && (!r.categoryId || r.name.trim() === ""));
  const priceRefused = included.some((r) => rowPrice(r) === null);
  return {
    included: included.length,
    existing,
    created: included.length - existing,
    needsCategory,
    priceRefused,
    canConfirm: included.length > 0 && !needsCategory && !priceRefused,
  };
}

/** A row's "Venda" as a number: 0 when empty, null when unreadable. */
export function rowPrice(row: Pick<NfeReviewRow, "price">): number | null {
  return typeof row.price === "number" ? row.price : readNumberOrZero(row.price, "amount");
}

/** The included rows as entered: each "Venda" read as a number. */
export function rowsToEnter(rows: readonly NfeReviewRow[]): NfeReviewRow[] {
  return rows.filter((r) => r.include).map((r) => ({ ...r, price: rowPrice(r) ?? 0 }));
}
