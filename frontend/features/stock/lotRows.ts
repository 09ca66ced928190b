// The open lots as the lots list and the product detail show them.
import type { Lot, Product } from "../../domain/records";
import { stockTolerance } from "../../domain/pricing";

export interface LotRow {
  lot: Lot;
  product: Product;
}

const expiryKey = (lot: Lot) => lot.expiryDate || "9999-12-31";

/** Lots with something left, of the listed products, by expiry (none last); equal keys keep their order. */
export function activeLotRows(products: readonly Product[], lotsByProduct: ReadonlyMap<string, readonly Lot[]>): LotRow[] {
  const rows: LotRow[] = [];
  for (const product of products) {
    for (const lot of lotsByProduct.get(product.id) ?? []) {
      if (Number(lot.qtyRemaining) > stockTolerance) rows.push({ lot, product });
    }
  }
  return rows.sort((a, b) => (expiryKey(a.lot) < expiryKey(b.lot) ? -1 : expiryKey(a.lot) > expiryKey(b.lot) ? 1 : 0));
}

/** The lot's supplier, else the product's, else "Fornecedor não informado". */
export const lotSupplier = (lot: Lot, product: Product): string =>
  lot.supplier?.trim() || product.supplier?.trim() || "Fornecedor não informado";
