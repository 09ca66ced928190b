import type { Product } from "../../../domain/records";
import { productLabel } from "../../../domain/stockTexts";

const MIXER_WORDS = ["energ", "red bull", "monster", "vibe", "baly", "tnt", "fusion"];

/** Energy drinks and the other mixers offered beside the spirit. */
export function isDoseMixer(product: Pick<Product, "categoryId" | "brand" | "name">): boolean {
  if (product.categoryId === "energeticos") return true;
  const text = productLabel(product).toLowerCase();
  return MIXER_WORDS.some((word) => text.includes(word));
}
