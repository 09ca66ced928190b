// The packs a shop usually sells of each beer, energy-drink and soft-drink
// brand, and how a pack name is matched to a product.

export const beerPacks: readonly (readonly [string, readonly string[]])[] = [
  ["heineken", ["Pack com 8 latas 269ml", "Pack com 6 garrafas 330ml", "Pack com 12 latas 350ml", "Pack com 12 latas 473ml"]],
  ["skol", ["Pack com 15 latas 269ml", "Pack com 12 latas 350ml", "Pack com 18 latas 350ml", "Caixa com 24 latas 350ml", "Pack com 12 latas 473ml"]],
  ["original", ["Pack com 8 latas 269ml", "Pack com 15 latas 269ml", "Pack com 12 latas 350ml"]],
  ["brahma", ["Pack com 15 latas 269ml", "Pack com 12 latas 350ml", "Caixa com 24 latas 350ml", "Pack com 12 latas 473ml"]],
  ["antarctica", ["Pack com 15 latas 269ml", "Pack com 12 latas 350ml", "Pack com 18 latas 350ml", "Pack com 12 latas 473ml"]],
  ["stella artois", ["Pack com 8 latas 269ml", "Pack com 8 latas 350ml", "Pack com 6 garrafas 330ml"]],
  ["corona", ["Pack com 8 latas 350ml", "Pack com 6 garrafas 330ml", "Caixa com 24 garrafas 330ml"]],
  ["budweiser", ["Pack com 8 latas 269ml", "Pack com 12 latas 350ml", "Pack com 6 garrafas 330ml", "Caixa com 24 latas 350ml"]],
  ["amstel", ["Pack com 12 latas 269ml", "Pack com 12 latas 350ml", "Pack com 18 latas 350ml", "Pack com 12 latas 473ml", "Pack com 6 garrafas 355ml"]],
  ["spaten", ["Pack com 8 latas 269ml", "Pack com 12 latas 350ml"]],
  ["bohemia", ["Pack com 6 garrafas 300ml", "Pack com 12 latas 350ml", "Pack com 12 latas 473ml"]],
  ["baden baden", ["Pack com 6 latas 350ml", "Pack com 12 latas 473ml"]],
  ["colorado", ["Pack com 12 garrafas 300ml", "Pack com 8 latas 350ml"]],
  ["devassa", ["Pack com 12 latas 473ml"]],
  ["eisenbahn", ["Pack com 12 latas 269ml", "Pack com 6 latas 350ml", "Pack com 12 latas 350ml", "Pack com 6 garrafas 355ml", "Pack com 12 latas 473ml"]],
  ["itaipava", ["Pack com 15 latas 269ml", "Pack com 12 latas 350ml", "Pack com 12 latas 473ml"]],
  ["kaiser", ["Pack com 12 latas 350ml"]],
  ["nova schin", ["Pack com 12 latas 350ml"]],
  ["patagonia", ["Pack com 8 latas 350ml", "Pack com 6 garrafas 355ml", "Pack com 6 latas 473ml"]],
  ["petra", ["Pack com 12 latas 269ml", "Pack com 12 latas 350ml", "Pack com 12 latas 473ml"]],
];

export const energyDrinkPacks: readonly (readonly [string, readonly string[]])[] = [
  ["coca-cola", ["Pack com 12 garrafas PET 200ml", "Pack com 6 latas 350ml", "Pack com 6 garrafas 600ml", "Fardo com 6 garrafas 2L"]],
  ["guaraná antarctica", ["Fardo com 6 garrafas 2L"]],
  ["pepsi", ["Fardo com 6 garrafas 2L"]],
  ["fanta", ["Pack com 6 latas 350ml", "Fardo com 6 garrafas 2L"]],
  ["sprite", ["Pack com 6 latas 350ml", "Fardo com 6 garrafas 2L"]],
  ["monster", ["Pack com 6 latas 473ml"]],
  ["red bull", ["Pack com 4 latas 250ml", "Pack com 6 latas 473ml"]],
  ["tnt", ["Pack com 6 latas 269ml", "Pack com 6 latas 473ml"]],
  ["fusion", ["Pack com 6 latas 269ml"]],
  ["baly", ["Pack com 6 latas 250ml", "Pack com 6 latas 473ml"]],
];

/** The pack table of each category that has one. */
export const packTables: Readonly<Record<string, readonly (readonly [string, readonly string[]])[]>> = {
  cervejas: beerPacks,
  energeticos: energyDrinkPacks,
};

/** Lower case without accents, every run of other characters than a–z and 0–9 one space. */
export function normalizeBrandKey(text: string): string {
  return text
    .trim()
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
}

/** The pack names of the first row whose brand is the brand, or one of its whole words at its start, end or inside. */
export function packNamesOf(brand: string, table: readonly (readonly [string, readonly string[]])[]): readonly string[] {
  const key = normalizeBrandKey(brand);
  for (const [rowBrand, names] of table) {
    const b = normalizeBrandKey(rowBrand);
    if (key === b || key.startsWith(`${b} `) || key.endsWith(` ${b}`) || key.includes(` ${b} `)) return names;
  }
  return [];
}

const VOLUME = /(\d+(?:[.,]\d+)?)\s*(ml|litros|litro|l)(?![\p{L}])/u;

/** The first volume a text states, in millilitres ("2,5L" is 2500); null when it states none. */
export function volumeMl(text: string): number | null {
  const match = VOLUME.exec(text.toLowerCase());
  if (!match) return null;
  const amount = Number(match[1].replace(",", "."));
  return match[2] === "ml" ? amount : Math.round(amount * 1000 * 1000) / 1000;
}

/** A pack fits a product when both state the same volume, or either states none. */
export function packFits(productName: string, packName: string): boolean {
  const product = volumeMl(productName);
  const pack = volumeMl(packName);
  return product === null || pack === null || product === pack;
}

/** The first run of digits standing as a whole word ("269ml" does not count); 0 when there is none. */
export function packUnits(packName: string): number {
  const match = /(?<![\p{L}\p{N}])\d+(?![\p{L}\p{N}])/u.exec(packName);
  return match ? Number(match[0]) : 0;
}
