import type { Product } from "../domain/records";

function product(id: string, brand: string, name: string, qty: number, price: number): Product {
  return {
    id, name, brand, categoryId: "c", cost: price / 2, price, qty, unit: "un", photo: null, expiryDate: null,
    barcode: null, volumeMl: null, minStock: null, supplier: null, promoPrice: null, promoStartsAt: null, promoEndsAt: null,
    quantityPromoQty: null, quantityPromoPrice: null, quantityPromoStartsAt: null, quantityPromoEndsAt: null,
    archived: false, archivedAt: null,
  };
}

export const sampleProducts: Product[] = [
  product("heineken-ln", "Heineken", "Long Neck 330ml", 48, 7.9),
  product("skol-lata", "Skol", "Lata 350ml", 0, 3.99),
  product("brahma-duplo", "Brahma", "Duplo Malte Lata", 120, 4.49),
  product("valduga-brut", "Casa Valduga", "Espumante Brut", 6, 89.9),
  ...Array.from({ length: 20 }, (_, i) => product(`cerveja-${i}`, "Artesanal", `Cerveja ${i + 1}`, i, 12 + i)),
];
