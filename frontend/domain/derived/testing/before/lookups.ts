// Lookups by id over the in-memory lists.
import type { Category, Customer, Lot, Product } from "../../../records";

function byId<T extends { id: string }>(list: readonly T[]): Map<string, T> {
  return new Map(list.map((item) => [item.id, item]));
}

export const categoryById = (categories: readonly Category[]): Map<string, Category> => byId(categories);

/** Archived products included. */
export const productById = (products: readonly Product[]): Map<string, Product> => byId(products);

export const customerById = (customers: readonly Customer[]): Map<string, Customer> => byId(customers);

export function activeProducts(products: readonly Product[]): Product[] {
  return products.filter((product) => !product.archived);
}

/** Each product's lots in list order, which is the order they are consumed in. */
export function lotsByProduct(lots: readonly Lot[]): Map<string, Lot[]> {
  const groups = new Map<string, Lot[]>();
  for (const lot of lots) {
    const group = groups.get(lot.productId);
    if (group) group.push(lot);
    else groups.set(lot.productId, [lot]);
  }
  return groups;
}
