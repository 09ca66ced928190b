// The legacy pack products (in the old pack categories) and the units a review proposes.
import type { Product } from "../../domain/records";
import { isPackProduct } from "./stockProductFigures";

export function legacySplit(products: readonly Product[]): { legacy: Product[]; bases: Product[] } {
  const legacy: Product[] = [];
  const bases: Product[] = [];
  for (const p of products) (isPackProduct(p) ? legacy : bases).push(p);
  return { legacy, bases };
}

export const defaultPackUnits = 12;

/** The first run of digits standing as a whole word in the name, else 12. */
export function proposedUnits(name: string | null | undefined): number {
  const found = String(name ?? "").match(/(?<![\p{L}\p{N}_])[0-9]+(?![\p{L}\p{N}_])/u);
  const n = found ? Number(found[0]) : NaN;
  return Number.isSafeInteger(n) ? n : defaultPackUnits;
}
