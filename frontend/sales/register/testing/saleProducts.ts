// Products and packs for the point of sale's tests, with every field a stored record has.
import type { Product, ProductPackage } from "../../../data/records";

export function product(id: string, fields: Partial<Product> = {}): Product {
  return {
    id,
    name: id,
    brand: "",
    categoryId: "long_neck",
    cost: 1,
    price: 10,
    qty: 10,
    unit: "un",
    photo: null,
    expiryDate: null,
    barcode: null,
    volumeMl: null,
    minStock: null,
    supplier: null,
    promoPrice: null,
    promoStartsAt: null,
    promoEndsAt: null,
    quantityPromoQty: null,
    quantityPromoPrice: null,
    quantityPromoStartsAt: null,
    quantityPromoEndsAt: null,
    archived: false,
    archivedAt: null,
    packages: [],
    ...fields,
  };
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
