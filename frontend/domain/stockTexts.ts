// Texts the stock dialogs share.
import type { Product } from "./records";

/** "<brand> <name>", a missing brand or name read as blank; trimmed unless `untrimmed`. */
export function productLabel(
  product: { brand?: string | null; name?: string | null },
  form: { untrimmed?: boolean } = {},
): string {
  const label = `${product.brand ?? ""} ${product.name ?? ""}`;
  return form.untrimmed ? label : label.trim();
}

/** The product's unit, "un" when empty. */
export const unitOf = (p: Pick<Product, "unit">) => p.unit || "un";

/** "s" after a count other than 1. */
export const plural = (n: number, ending = "s") => (n === 1 ? "" : ending);
