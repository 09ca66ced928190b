// What a label prints for its price: unit labels the price in force now,
// pack labels the pack's price; the offer model strikes the dearer list price.
import type { Product, ProductPackage } from "../../domain/records";
import { effectiveUnitPrice, presentationPrice, presentationSavings } from "../../domain/pricing";

export type LabelModel = "preco" | "oferta" | "codigo";

export interface LabelPrice {
  price: number;
  /** The "de <price>" struck on an offer label, or null. */
  struck: number | null;
}

export function labelPrice(product: Product, pack: ProductPackage | null, model: LabelModel, now: number = Date.now()): LabelPrice {
  const price = pack ? presentationPrice(product, pack) : effectiveUnitPrice(product, now);
  if (model !== "oferta") return { price, struck: null };
  const list = pack ? presentationSavings(product, pack).standardPrice : Number(product.price) || 0;
  return { price, struck: list > price + 1e-9 ? list : null };
}
