// The bottle volume of a product, read from its brand and name when the record has none.
import { productLabel } from "../../../domain/stockTexts";

export interface VolumedProduct {
  brand?: string | null;
  name?: string | null;
  volumeMl?: number | null;
}

/** The first "<number> ml" or "<number> l" standing at a word's end ("1,75 L", "473ml", "2 l"). */
const NAMED_VOLUME = /(\d+(?:[.,]\d+)?)\s*(ml|l)\b/i;

/** The product with `volumeMl` filled in from "<brand> <name>" when it has none; otherwise the product itself. */
export function withBottleVolume<T extends VolumedProduct>(product: T): T;
export function withBottleVolume<T extends VolumedProduct>(product: T | null | undefined): T | null | undefined;
export function withBottleVolume<T extends VolumedProduct>(product: T | null | undefined): T | null | undefined {
  if (!product || (product.volumeMl ?? 0) > 0) return product;
  const match = NAMED_VOLUME.exec(productLabel(product));
  if (!match) return product;
  const amount = Number(match[1].replace(",", "."));
  // Rounded to thousandths of a millilitre so "1,1 L" is 1100, not 1100.0000000000002.
  const ml = match[2].toLowerCase() === "l" ? Math.round(amount * 1000 * 1000) / 1000 : amount;
  return { ...product, volumeMl: ml };
}
