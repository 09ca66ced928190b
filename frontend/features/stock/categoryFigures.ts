// Product counts per category and the categories screen's figures.
import type { Category, Product } from "../../domain/records";
import { readText, writeText } from "../../host/storage";

export interface CategoryFigures {
  countById: Map<string, number>;
  inUse: number;
  /** The category with the most products, the first on a tie; null with no category. */
  top: { category: Category; count: number } | null;
}

export function categoryFigures(categories: readonly Category[], products: readonly Pick<Product, "categoryId">[]): CategoryFigures {
  const countById = new Map<string, number>();
  for (const p of products) countById.set(p.categoryId, (countById.get(p.categoryId) ?? 0) + 1);
  let inUse = 0;
  let top: CategoryFigures["top"] = null;
  for (const category of categories) {
    const count = countById.get(category.id) ?? 0;
    if (count > 0) inUse += 1;
    if (top === null || count > top.count) top = { category, count };
  }
  return { countById, inUse, top };
}

/** The categories whose lower-cased name holds the trimmed, lower-cased search. */
export function matchingCategories(categories: readonly Category[], search: string): Category[] {
  const wanted = search.trim().toLowerCase();
  return wanted === "" ? [...categories] : categories.filter((c) => (c.name ?? "").toLowerCase().includes(wanted));
}

/** "<p>% do catálogo", or the ready text for an empty category. */
export function catalogueShareText(count: number, productCount: number): string {
  return count === 0 ? "Categoria pronta para uso" : `${Math.round((count / Math.max(productCount, 1)) * 100)}% do catálogo`;
}

export type CategoriesView = "cards" | "lista";
export const categoriesViewKey = "quintavo-categorias-view";

export function readCategoriesView(storage: Pick<Storage, "getItem">): CategoriesView {
  return readText(storage, categoriesViewKey) === "lista" ? "lista" : "cards";
}

export const writeCategoriesView = (storage: Pick<Storage, "setItem">, view: CategoriesView): void => writeText(storage, categoriesViewKey, view);
