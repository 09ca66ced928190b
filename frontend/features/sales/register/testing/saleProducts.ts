// Products and packs for the point of sale's tests, with every field a stored record has.
import { product as blankProduct } from "../../../../domain/derived/testing/records";
import type { Product, ProductPackage } from "../../../../domain/records";

/** A product on sale: 10 in stock at R$ 10,00, no brand, no packs unless given. */
export function product(id: string, fields: Partial<Product> = {}): Product {
  return blankProduct({ name: id, brand: "", price: 10, qty: 10, categoryId: "long_neck", cost: 1, packages: [], ...fields, id });
}

export function pack(id: string, productId: string, fields: Partial<ProductPackage> = {}): ProductPackage {
  return {
    id,
    productId,
    name: "Fardo",
    unitsPerPresentation: 12,
    price: null,
    barcode: null,
    active: true,
    promoPrice: null,
    promoStartsAt: null,
    promoEndsAt: null,
    ...fields,
  };
}

export const indexOf = (products: readonly Product[]) => new Map(products.map((p) => [p.id, p]));
