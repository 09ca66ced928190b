// "Valor em risco": the revenue it would take to bring the low products back to their minimum.
import type { Product } from "../../../domain/records";
import { minStockOf } from "../../../domain/derived/stockIndicators";

export function valueAtRisk(lowStock: readonly Product[]): number {
  let sum = 0;
  for (const product of lowStock) sum += product.price * Math.max(0, minStockOf(product) - product.qty);
  return sum;
}

export function valueAtRiskSentence(count: number): string {
  return `faturamento potencial para repor ${count} ${count === 1 ? "produto" : "produtos"} ao mínimo.`;
}
