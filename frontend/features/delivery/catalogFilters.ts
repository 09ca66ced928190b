// The delivery catalogue's filters and counts over the products not archived.
import type { Product } from "../../domain/records";
import { productSearch } from "../../domain/search";

export type CatalogFilter = "all" | "available" | "low" | "packs" | "unavailable";

export const catalogFilters: readonly [CatalogFilter, string][] = [
  ["all", "Todos"],
  ["available", "Disponíveis"],
  ["low", "Estoque baixo"],
  ["packs", "Com packs"],
  ["unavailable", "Esgotados"],
];

/** The product's low-stock line: `minStock`, 5 when missing or 0. */
export function catalogMin(product: Pick<Product, "minStock">): number {
  return Number(product.minStock) || 5;
}

const qtyOf = (p: Product) => Number(p.qty) || 0;
const packsOf = (p: Product) => (Array.isArray(p.packages) ? p.packages.length : 0);

const keeps: Record<CatalogFilter, (p: Product) => boolean> = {
  all: () => true,
  available: (p) => qtyOf(p) > 0,
  low: (p) => qtyOf(p) > 0 && qtyOf(p) <= catalogMin(p),
  packs: (p) => packsOf(p) > 0,
  unavailable: (p) => qtyOf(p) <= 0,
};

export function filterCatalog(products: readonly Product[], filter: CatalogFilter, search: string): Product[] {
  const matches = productSearch(search);
  return products.filter((p) => keeps[filter](p) && matches(p));
}

export interface CatalogStats {
  published: number;
  withPacks: number;
  /** Zero and below counted too, unlike the filter. */
  low: number;
  unavailable: number;
}

export function catalogStats(products: readonly Product[]): CatalogStats {
  let published = 0;
  let withPacks = 0;
  let low = 0;
  let unavailable = 0;
  for (const p of products) {
    const q = qtyOf(p);
    if (q > 0) published += 1;
    else unavailable += 1;
    if (packsOf(p) > 0) withPacks += 1;
    if (q <= catalogMin(p)) low += 1;
  }
  return { published, withPacks, low, unavailable };
}

/** The product's stock line on its card. */
export function catalogStockText(product: Product): string {
  const q = qtyOf(product);
  if (q > 0 && q <= catalogMin(product)) return "Repor em breve";
  return q > 0 ? "Pronto para vender" : "Não aparece na loja";
}
