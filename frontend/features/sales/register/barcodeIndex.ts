// Barcode lookup for the point of sale: one index per product list, the active
// packs of every product searched before the products themselves.
import type { ProductPackage } from "../../../domain/records";
import { availableUnits, packOptions, type AddOptions, type Cart, type ProductIndex, type SaleProduct } from "./cartLines";
import { stockTolerance } from "../../../domain/pricing";
import { productLabel } from "../../../domain/stockTexts";

export interface BarcodeMatch {
  product: SaleProduct;
  pack: ProductPackage | null;
}

export type BarcodeIndex = ReadonlyMap<string, BarcodeMatch>;

export const noBarcodeMatchText = "Nenhum produto com esse código de barras.";

export const outOfStockText = (product: Pick<SaleProduct, "brand" | "name">) =>
  `${productLabel(product)} sem estoque disponível.`;

const codeOf = (barcode: string | null | undefined) => String(barcode ?? "").trim();

/** Code → the first match: packs of all products (product order, then pack order), then products. */
export function buildBarcodeIndex(products: readonly SaleProduct[]): BarcodeIndex {
  const index = new Map<string, BarcodeMatch>();
  const put = (code: string, match: BarcodeMatch) => {
    if (code !== "" && !index.has(code)) index.set(code, match);
  };
  for (const product of products) {
    for (const pack of product.packages ?? []) {
      if (pack.active !== false) put(codeOf(pack.barcode), { product, pack });
    }
  }
  for (const product of products) put(codeOf(product.barcode), { product, pack: null });
  return index;
}

export type ScanOutcome =
  | { kind: "nothing" }
  | { kind: "refused"; message: string }
  | { kind: "add"; productId: string; options: AddOptions };

/** What a scanned code does to the cart: nothing for an empty code, a message, or one unit or pack to add. */
export function scanOutcome(index: BarcodeIndex, text: string, cart: Cart, productById: ProductIndex): ScanOutcome {
  const code = text.trim();
  if (code === "") return { kind: "nothing" };
  const match = index.get(code);
  if (!match) return { kind: "refused", message: noBarcodeMatchText };
  const units = match.pack ? Number(match.pack.unitsPerPresentation) || 1 : 1;
  if (availableUnits(cart, productById, match.product.id) + stockTolerance < units) {
    return { kind: "refused", message: outOfStockText(match.product) };
  }
  return { kind: "add", productId: match.product.id, options: match.pack ? packOptions(match.product, match.pack) : {} };
}
