// Texts the stock dialogs share.
import type { Product } from "./records";

/** "<brand> <name>", trimmed. */
export const productTitle = (p: Pick<Product, "brand" | "name">) => `${p.brand ?? ""} ${p.name ?? ""}`.trim();

/** The product's unit, "un" when empty. */
export const unitOf = (p: Pick<Product, "unit">) => p.unit || "un";

/** "s" after a count other than 1. */
export const plural = (n: number, ending = "s") => (n === 1 ? "" : ending);
