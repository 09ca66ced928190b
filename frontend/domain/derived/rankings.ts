// The period's best products and categories, and the products selling less than before.
import type { Category, Movement, Product } from "../records";
import type { MovementIndex, ProductSales } from "./movementIndex";
import { hasPreviousWindow, type PeriodChoice, type PeriodWindow } from "./period";
import { highestFirst, lineCost, qtyOf, saleLinesOf, rowTime } from "./saleLines";

export interface TopProductRow {
  productId: string;
  qty: number;
  value: number;
}

/** The five products sold in the largest quantity. */
export function topProducts(movementsInPeriod: readonly Movement[]): TopProductRow[] {
  const rows = new Map<string, TopProductRow>();
  for (const line of saleLinesOf(movementsInPeriod)) {
    if (!line.productId) continue;
    let row = rows.get(line.productId);
    if (!row) rows.set(line.productId, (row = { productId: line.productId, qty: 0, value: 0 }));
    row.qty += qtyOf(line);
    row.value += line.value;
  }
  return topOf([...rows.values()]);
}

/** The same from every product's sales over the history, in the order of their newest lines. */
export function topProductsOfHistory(sales: readonly ProductSales[]): TopProductRow[] {
  return topOf(sales.map(({ productId, qty, value }) => ({ productId, qty, value })));
}

const topOf = (rows: TopProductRow[]) => highestFirst(rows, (row) => row.qty).slice(0, 5);

export interface ProfitableProductRow {
  productId: string;
  revenue: number;
  cost: number;
  qty: number;
  profit: number;
}

/** The five known products with the highest profit at today's cost. */
export function mostProfitableProducts(movementsInPeriod: readonly Movement[], productById: ReadonlyMap<string, Product>): ProfitableProductRow[] {
  const rows = new Map<string, ProfitableProductRow>();
  for (const line of saleLinesOf(movementsInPeriod)) {
    if (!line.productId || !productById.has(line.productId)) continue;
    let row = rows.get(line.productId);
    if (!row) rows.set(line.productId, (row = { productId: line.productId, revenue: 0, cost: 0, qty: 0, profit: 0 }));
    row.revenue += line.value;
    row.cost += lineCost(line, productById);
    row.qty += qtyOf(line);
  }
  return mostProfitableOf([...rows.values()]);
}

/** The same over the history's product sales (in the order of their newest lines). */
export function mostProfitableOfHistory(history: MovementIndex, productById: ReadonlyMap<string, Product>): ProfitableProductRow[] {
  const rows: ProfitableProductRow[] = [];
  for (const sales of history.productSales()) {
    const product = productById.get(sales.productId);
    if (product) rows.push({ productId: sales.productId, revenue: sales.value, cost: history.costOf(sales, product.cost), qty: sales.qty, profit: 0 });
  }
  return mostProfitableOf(rows);
}

function mostProfitableOf(rows: ProfitableProductRow[]): ProfitableProductRow[] {
  for (const row of rows) row.profit = row.revenue - row.cost;
  return highestFirst(rows, (row) => row.profit).slice(0, 5);
}

export interface CategoryRevenueRow {
  categoryId: string;
  value: number;
  name: string;
  /** The category's colour; null when the category is gone. */
  color: string | null;
}

/** The eight categories with the most revenue. */
export function categoryRevenue(
  movementsInPeriod: readonly Movement[],
  productById: ReadonlyMap<string, Product>,
  categoryById: ReadonlyMap<string, Category>,
): CategoryRevenueRow[] {
  const rows = new Map<string, CategoryRevenueRow>();
  for (const line of saleLinesOf(movementsInPeriod)) addToCategory(rows, line.productId, line.value, productById, categoryById);
  return categoriesOf(rows);
}

/** The same from the history's product sales: a category comes in with its first product, as with its first line. */
export function categoryRevenueOfHistory(
  sales: readonly ProductSales[],
  productById: ReadonlyMap<string, Product>,
  categoryById: ReadonlyMap<string, Category>,
): CategoryRevenueRow[] {
  const rows = new Map<string, CategoryRevenueRow>();
  for (const { productId, value } of sales) addToCategory(rows, productId, value, productById, categoryById);
  return categoriesOf(rows);
}

function addToCategory(
  rows: Map<string, CategoryRevenueRow>,
  productId: string | null,
  value: number,
  productById: ReadonlyMap<string, Product>,
  categoryById: ReadonlyMap<string, Category>,
) {
  const categoryId = productId ? productById.get(productId)?.categoryId : undefined;
  if (!categoryId) return;
  let row = rows.get(categoryId);
  if (!row) {
    const category = categoryById.get(categoryId);
    row = { categoryId, value: 0, name: category?.name ?? "Sem categoria", color: category?.color ?? null };
    rows.set(categoryId, row);
  }
  row.value += value;
}

const categoriesOf = (rows: Map<string, CategoryRevenueRow>) => highestFirst([...rows.values()], (row) => row.value).slice(0, 8);

export interface SalesDropRow {
  productId: string;
  previousQty: number;
  currentQty: number;
  drop: number;
}

/** The five products whose quantity sold fell most against the window before the period. */
export function productsWithSalesDrop(choice: PeriodChoice, window: PeriodWindow, movements: readonly Movement[], now: number): SalesDropRow[] {
  if (!hasPreviousWindow(choice)) return [];
  const end = Number.isFinite(window.end) ? window.end : now;
  const length = end - window.start + 1;
  if (!(length > 0)) return [];
  const current = new Map<string, number>();
  const previous = new Map<string, number>();
  for (const line of saleLinesOf(movements)) {
    if (!line.productId) continue;
    const time = rowTime(line);
    const sums = time >= window.start && time <= end ? current : time >= window.start - length && time < window.start ? previous : null;
    sums?.set(line.productId, (sums.get(line.productId) ?? 0) + qtyOf(line));
  }
  const rows = [...previous].map(([productId, previousQty]) => {
    const currentQty = current.get(productId) ?? 0;
    return { productId, previousQty, currentQty, drop: previousQty - currentQty };
  });
  return highestFirst(
    rows.filter((row) => row.drop > 0),
    (row) => row.drop,
  ).slice(0, 5);
}
