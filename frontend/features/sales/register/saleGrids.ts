// Which products and packs the register's two shortcut grids offer.
import type { ProductPackage } from "../../../domain/records";
import { activePacks, type SaleProduct } from "./cartLines";

const gridSize = 8;

/** The first 8 products with stock and a list price. */
export function quickAccessProducts(products: readonly SaleProduct[]): SaleProduct[] {
  return products.filter((p) => Number(p.qty) > 0 && Number(p.price) > 0).slice(0, gridSize);
}

/** The first 8 (product, active pack) pairs, in product then pack order, whose product holds at least one pack. */
export function packGridEntries(products: readonly SaleProduct[]): { product: SaleProduct; pack: ProductPackage }[] {
  const entries: { product: SaleProduct; pack: ProductPackage }[] = [];
  for (const product of products) {
    for (const pack of activePacks(product)) {
      if (entries.length === gridSize) return entries;
      if (Number(product.qty) >= (Number(pack.unitsPerPresentation) || 1)) entries.push({ product, pack });
    }
  }
  return entries;
}
