// The payment tab: every sale's payments by method.
import { paymentMethodById, paymentMethods } from "../../../domain/constants";
import type { Sale } from "../../../domain/derived/salesHistory";
import { paymentsByMethod } from "./shiftFigures";

export const unknownMethodText = "Não informado";

export interface PaymentShare {
  id: string;
  label: string;
  value: number;
  /** Whole percent of the total. */
  share: number;
}

export interface PaymentDistribution {
  total: number;
  cash: number;
  digital: number;
  /** Whole percent; 0 without sales. */
  cashShare: number;
  /** In the methods' order, those with an amount; unknown ids last, as "Não informado". */
  methods: PaymentShare[];
  /** The label of the largest amount (the first met on a tie), or "Sem dados". */
  mostUsed: string;
}

const percent = (value: number, total: number) => (total > 0 ? Math.round((value / total) * 100) : 0);

export function paymentDistribution(salesHistory: readonly Sale[]): PaymentDistribution {
  const { byMethod, total } = paymentsByMethod(salesHistory);
  const cash = byMethod.get("dinheiro") ?? 0;
  const methods: PaymentShare[] = [];
  for (const method of paymentMethods) {
    const value = byMethod.get(method.id) ?? 0;
    if (value !== 0) methods.push({ id: method.id, label: method.label, value, share: percent(value, total) });
  }
  for (const [id, value] of byMethod) {
    if (!paymentMethodById(id) && value !== 0) methods.push({ id, label: unknownMethodText, value, share: percent(value, total) });
  }
  let mostUsed = "Sem dados";
  let largest = -Infinity;
  for (const [id, value] of byMethod) {
    if (value > largest) {
      largest = value;
      mostUsed = paymentMethodById(id)?.label ?? unknownMethodText;
    }
  }
  return { total, cash, digital: Math.max(0, total - cash), cashShare: percent(cash, total), methods, mostUsed };
}
