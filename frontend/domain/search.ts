// The one rule of every product search: case and accents do not count, and each
// typed word must stand somewhere in the product's text, in any order.
import { productLabel } from "./stockTexts";

const combiningMarks = /[\u0300-\u036f]/g;

/** pt-BR lower case without accents ("Ypióca" → "ypioca"). */
export function foldText(text: string): string {
  return text.normalize("NFD").replace(combiningMarks, "").toLocaleLowerCase("pt-BR");
}

/** The words of a typed search, folded; none for a blank search. */
export function searchWords(query: string): string[] {
  return foldText(query).split(/\s+/).filter((word) => word !== "");
}

/** Whether every word stands in the folded text (true with no words). */
export function hasEveryWord(foldedText: string, words: readonly string[]): boolean {
  return words.every((word) => foldedText.includes(word));
}

type Searched = { brand?: string | null; name?: string | null; barcode?: string | null };

/** The folded text a product is searched in: brand and name together, and its barcode when asked. */
export function productSearchText(product: Searched, withBarcode = false): string {
  const text = productLabel(product, { untrimmed: true });
  return foldText(withBarcode ? `${text} ${product.barcode ?? ""}` : text);
}

/** The test of a typed search over products, by brand and name (and barcode when asked); a blank search keeps every one. */
export function productSearch(query: string, withBarcode = false): (product: Searched) => boolean {
  const words = searchWords(query);
  if (words.length === 0) return () => true;
  return (product) => hasEveryWord(productSearchText(product, withBarcode), words);
}
