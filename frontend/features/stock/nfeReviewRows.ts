// The rows of the NF-e review: the invoice's items, repeated lines merged,
// each matched to the catalogue, with the choices the operator makes before
// entering it.
import type { Category, Product } from "../../domain/records";
import { costPerUnit, type NfeInvoice, type NfeItem } from "../../host/nfeXml";
import { fieldText, readNumberOrZero } from "../../domain/money";
import { normalizeName } from "../../domain/pricing";

export interface NfeReviewRow extends NfeItem {
  include: boolean;
  matchedProductId: string | null;
  matchedCategoryName: string | null;
  categoryId: string;
  /** The "Venda" input as typed; empty counts as 0. */
  price: number | string;
  presentationId: string;
  /** A row without a barcode: the shop's products of its name, among which the operator picks (or a new product). */
  nameMatches: string[];
}

const hasBarcode = (item: NfeItem) => item.barcode !== "" || item.taxBarcode !== "";

/**
 * The items with the lines of one product merged: the same code, name, unit
 * and cost kind, and no barcode (a barcode already joins rows into one product).
 */
export function mergedNfeItems(items: readonly NfeItem[]): NfeItem[] {
  const merged: NfeItem[] = [];
  const byKey = new Map<string, number>();
  for (const item of items) {
    const key = hasBarcode(item) ? null : [item.code, normalizeName(item.name), item.unit, item.free].join("\u0000");
    const at = key === null ? undefined : byKey.get(key);
    if (at === undefined) {
      if (key !== null) byKey.set(key, merged.length);
      merged.push(item);
      continue;
    }
    const into = merged[at];
    const qty = into.qty + item.qty;
    const total = into.total + item.total;
    merged[at] = {
      ...into,
      qty,
      taxQty: into.taxQty + item.taxQty,
      total,
      unitCost: costPerUnit(total, qty),
      lots: [...into.lots, ...item.lots],
    };
  }
  return merged;
}

/** The row matched to `product` (null: a new product), its pack choice cleared. */
export function withMatch(row: NfeReviewRow, product: Product | null, categories: readonly Category[]): NfeReviewRow {
  return {
    ...row,
    matchedProductId: product?.id ?? null,
    matchedCategoryName: product ? (categories.find((c) => c.id === product.categoryId)?.name ?? null) : null,
    categoryId: product ? product.categoryId : (categories[0]?.id ?? ""),
    price: product ? fieldText(Number(product.price) || 0, "amount") : 0,
    presentationId: "",
  };
}

/** The item counted in its taxed unit: the quantity, unit and lots of qTrib, the cost of one such unit. */
function inTaxUnits(item: NfeItem): NfeItem {
  if (!(item.taxQty > 0) || !(item.qty > 0)) return item;
  const scale = item.taxQty / item.qty;
  return {
    ...item,
    qty: item.taxQty,
    unit: item.taxUnit,
    unitCost: costPerUnit(item.total, item.taxQty),
    lots: item.lots.map((lot) => ({ ...lot, qty: lot.qty === null ? null : lot.qty * scale })),
  };
}

/**
 * Matching, in order: the product barcode by cEAN; a pack barcode by cEAN (the
 * row entered in that pack); the product barcode by cEANTrib (the row counted
 * in the taxed unit); for a row without any barcode, the products of its name.
 */
export function initialNfeRows(invoice: NfeInvoice, products: readonly Product[], categories: readonly Category[]): NfeReviewRow[] {
  const byBarcode = new Map<string, Product>();
  const byPackBarcode = new Map<string, { product: Product; packId: string }>();
  const byName = new Map<string, Product[]>();
  for (const p of products) {
    if (p.barcode && !byBarcode.has(p.barcode)) byBarcode.set(p.barcode, p);
    for (const pack of p.packages ?? []) {
      if (pack.active && pack.barcode && !byPackBarcode.has(pack.barcode)) byPackBarcode.set(pack.barcode, { product: p, packId: pack.id });
    }
    for (const name of new Set([normalizeName(p.name), normalizeName(`${p.brand ?? ""} ${p.name}`)])) {
      if (name === "") continue;
      const list = byName.get(name) ?? [];
      if (!list.includes(p)) list.push(p);
      byName.set(name, list);
    }
  }
  return mergedNfeItems(invoice.items).map((item) => {
    let source = item;
    let product: Product | null = null;
    let presentationId = "";
    let nameMatches: string[] = [];
    const pack = item.barcode ? byPackBarcode.get(item.barcode) : undefined;
    if (item.barcode && byBarcode.has(item.barcode)) product = byBarcode.get(item.barcode)!;
    else if (pack) {
      product = pack.product;
      presentationId = pack.packId;
    } else if (item.taxBarcode && byBarcode.has(item.taxBarcode)) {
      product = byBarcode.get(item.taxBarcode)!;
      source = inTaxUnits(item);
    } else if (!hasBarcode(item)) {
      const named = byName.get(normalizeName(item.name)) ?? [];
      nameMatches = named.map((p) => p.id);
      product = named[0] ?? null;
    }
    const row: NfeReviewRow = {
      ...source,
      // Nothing to enter for a quantity of 0: the row starts unticked and stays so.
      include: source.qty > 0,
      matchedProductId: null,
      matchedCategoryName: null,
      categoryId: "",
      price: 0,
      presentationId: "",
      nameMatches,
    };
    return { ...withMatch(row, product, categories), presentationId };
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
