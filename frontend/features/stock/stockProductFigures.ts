// What the stock screen reads off one product: its alert minimum, zero / low /
// restock state, margin and whether it is a legacy pack product.
import type { Product } from "../../domain/records";
import { minStockOf } from "../../domain/derived/stockIndicators";
import { packCategoryIds, stockTolerance } from "../../domain/pricing";
import { formatPercent } from "../../domain/money";

/** A quantity as a number, missing or unreadable as 0. */
export const qtyOf = (p: Pick<Product, "qty">): number => Number(p.qty) || 0;
const costOf = (p: Pick<Product, "cost">): number => Number(p.cost) || 0;
const priceOf = (p: Pick<Product, "price">): number => Number(p.price) || 0;

export const alertMinimum = (p: Product): number => minStockOf(p);

export const isZero = (p: Product): boolean => Math.abs(qtyOf(p)) <= stockTolerance;

/** Above 0 and at most the alert minimum. */
export const isLow = (p: Product): boolean => qtyOf(p) > stockTolerance && qtyOf(p) <= alertMinimum(p) + stockTolerance;

/** "reposição necessária": at most the alert minimum, zero included. */
export const needsRestock = (p: Product): boolean => qtyOf(p) <= alertMinimum(p) + stockTolerance;

/** (price − cost) / price × 100, 0 when the price is not above 0. */
export function marginPct(p: Product): number {
  const price = priceOf(p);
  return price > 0 ? ((price - costOf(p)) / price) * 100 : 0;
}

/** A price above 0 with a margin below 25 %; a product with no price is never of low margin. */
export const isLowMargin = (p: Product): boolean => priceOf(p) > 0 && marginPct(p) < 25;

export const sellsBelowCost = (p: Product): boolean => priceOf(p) < costOf(p);

export const isPackProduct = (p: Pick<Product, "categoryId">): boolean => packCategoryIds.includes(p.categoryId);

/** "venda abaixo do custo" when the price is below the cost, else "<margin>% de margem". */
export function marginLine(p: Product): string {
  return sellsBelowCost(p) ? "venda abaixo do custo" : `${formatPercent(marginPct(p), 0)} de margem`;
}

export const stockValue = (p: Product): number => costOf(p) * qtyOf(p);
export const saleValue = (p: Product): number => priceOf(p) * qtyOf(p);
