import type { Product } from "../../../domain/records";

/** What the dose builder reads of a product. */
export type DoseProduct = Pick<Product, "id" | "name" | "brand" | "categoryId" | "qty" | "unit" | "price" | "photo" | "cost" | "volumeMl">;
