// The period's profit and loss, and its breakdowns by operator, category and expense.
import type { Category, Movement, Product } from "../records";
import type { HistoryTotals } from "./movementIndex";
import { costOf, distinctSales, highestFirst, itemsOf, lineCost, qtyOf, revenueOf, saleKey, saleLinesOf } from "./saleLines";

export interface PeriodStats {
  receita: number;
  cmv: number;
  totalDespesas: number;
  totalPerdas: number;
  lucroBruto: number;
  lucroLiquido: number;
  margem: number;
  estoqueCusto: number;
  estoqueVenda: number;
  vendasCount: number;
  itensVendidos: number;
  ticketMedio: number;
}

function sumOfType(movements: readonly Movement[], type: string): number {
  let sum = 0;
  for (const movement of movements) if (movement.type === type) sum += movement.value;
  return sum;
}

/** Nothing is rounded; the stock values take every product, whatever the period. */
export function stats(
  movementsInPeriod: readonly Movement[],
  products: readonly Product[],
  productById: ReadonlyMap<string, Product>,
): PeriodStats {
  const lines = saleLinesOf(movementsInPeriod);
  return periodStats(
    {
      receita: revenueOf(lines),
      cmv: costOf(lines, productById),
      totalDespesas: sumOfType(movementsInPeriod, "despesa"),
      totalPerdas: sumOfType(movementsInPeriod, "perda"),
      vendasCount: distinctSales(lines),
      itensVendidos: itemsOf(lines),
    },
    products,
  );
}

/** What the whole history's profit and loss is summed from: its totals and each product's sales, costed at a unit cost. */
export interface HistorySums<S extends { readonly productId: string }> {
  totals(): HistoryTotals;
  productSales(): readonly S[];
  costOf(sales: S, unitCost: number): number;
}

/** The same over every dated movement, from the history's day and product sums (a `MovementIndex`, or one with the older summaries). */
export function statsOfHistory<S extends { readonly productId: string }>(
  history: HistorySums<S>,
  products: readonly Product[],
  productById: ReadonlyMap<string, Product>,
): PeriodStats {
  const totals = history.totals();
  let cmv = 0;
  for (const sales of history.productSales()) {
    const product = productById.get(sales.productId);
    if (product) cmv += history.costOf(sales, product.cost);
  }
  return periodStats(
    { receita: totals.revenue, cmv, totalDespesas: totals.expenses, totalPerdas: totals.losses, vendasCount: totals.sales, itensVendidos: totals.items },
    products,
  );
}

type Sums = Pick<PeriodStats, "receita" | "cmv" | "totalDespesas" | "totalPerdas" | "vendasCount" | "itensVendidos">;

function periodStats({ receita, cmv, totalDespesas, totalPerdas, vendasCount, itensVendidos }: Sums, products: readonly Product[]): PeriodStats {
  const lucroBruto = receita - cmv;
  const lucroLiquido = lucroBruto - totalDespesas - totalPerdas;
  let estoqueCusto = 0;
  let estoqueVenda = 0;
  for (const product of products) {
    estoqueCusto += product.cost * product.qty;
    estoqueVenda += product.price * product.qty;
  }
  return {
    receita,
    cmv,
    totalDespesas,
    totalPerdas,
    lucroBruto,
    lucroLiquido,
    margem: receita > 0 ? (lucroLiquido / receita) * 100 : 0,
    estoqueCusto,
    estoqueVenda,
    vendasCount,
    itensVendidos,
    ticketMedio: vendasCount > 0 ? receita / vendasCount : 0,
  };
}

export interface OperatorReportRow {
  name: string;
  revenue: number;
  cost: number;
  items: number;
  sales: number;
  profit: number;
  ticket: number;
  saleKeys: Set<string>;
}

export function operatorReport(movementsInPeriod: readonly Movement[], productById: ReadonlyMap<string, Product>): OperatorReportRow[] {
  const rows = new Map<string, OperatorReportRow>();
  for (const line of saleLinesOf(movementsInPeriod)) {
    const name = line.operatorName || "Sem operador";
    let row = rows.get(name);
    if (!row) {
      row = { name, revenue: 0, cost: 0, items: 0, sales: 0, profit: 0, ticket: 0, saleKeys: new Set() };
      rows.set(name, row);
    }
    row.revenue += line.value;
    row.cost += lineCost(line, productById);
    row.items += qtyOf(line);
    row.saleKeys.add(saleKey(line));
  }
  for (const row of rows.values()) {
    row.sales = row.saleKeys.size;
    row.profit = row.revenue - row.cost;
    row.ticket = row.sales > 0 ? row.revenue / row.sales : 0;
  }
  return highestFirst([...rows.values()], (row) => row.revenue);
}

export interface CategoryDreRow {
  id: string;
  name: string;
  revenue: number;
  cmv: number;
  profit: number;
  margin: number;
}

export function categoryDre(
  movementsInPeriod: readonly Movement[],
  productById: ReadonlyMap<string, Product>,
  categoryById: ReadonlyMap<string, Category>,
): CategoryDreRow[] {
  const rows = new Map<string, CategoryDreRow>();
  for (const line of saleLinesOf(movementsInPeriod)) {
    if (!line.productId) continue;
    const product = productById.get(line.productId);
    const category = product ? categoryById.get(product.categoryId) : undefined;
    const id = category?.id ?? "sem_categoria";
    let row = rows.get(id);
    if (!row) {
      row = { id, name: category?.name ?? "Sem categoria", revenue: 0, cmv: 0, profit: 0, margin: 0 };
      rows.set(id, row);
    }
    row.revenue += line.value;
    row.cmv += lineCost(line, productById);
  }
  for (const row of rows.values()) {
    row.profit = row.revenue - row.cmv;
    row.margin = row.revenue > 0 ? (row.profit / row.revenue) * 100 : 0;
  }
  return highestFirst([...rows.values()], (row) => row.profit);
}

export function expenseDre(movementsInPeriod: readonly Movement[]): { name: string; value: number }[] {
  const sums = new Map<string, number>();
  for (const movement of movementsInPeriod) {
    if (movement.type !== "despesa") continue;
    const name = movement.categoria || "Sem categoria";
    sums.set(name, (sums.get(name) ?? 0) + movement.value);
  }
  return highestFirst(
    [...sums].map(([name, value]) => ({ name, value })),
    (row) => row.value,
  );
}
