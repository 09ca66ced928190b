// The rows of "Vendas por forma de pagamento": every method, then "Não informado" when it has sales.
import { colors } from "../../../ui/colors";
import { paymentMethods, type PaymentIconName } from "../../../domain/constants";

const paymentChartColors = [colors.sage, colors.brass, "#6FA8DC", colors.wine, "#B084CC", colors.mutedSoft];

export interface PaymentRow {
  id: string;
  label: string;
  icon: PaymentIconName;
  color: string;
  value: number;
  /** Share of the sum, 0 to 100; null when the sum is 0. */
  share: number | null;
}

export function paymentRows(paymentTotals: ReadonlyMap<string, number>): PaymentRow[] {
  const rows: Omit<PaymentRow, "share">[] = paymentMethods.map((method, i) => ({
    id: method.id,
    label: method.label,
    icon: method.icon,
    color: paymentChartColors[i % paymentChartColors.length],
    value: paymentTotals.get(method.id) ?? 0,
  }));
  const other = paymentTotals.get("outro") ?? 0;
  if (other > 0) rows.push({ id: "outro", label: "Não informado", icon: "HandCoins", color: colors.mutedSoft, value: other });
  const sum = rows.reduce((total, row) => total + row.value, 0);
  return rows.map((row) => ({ ...row, share: sum > 0 ? (row.value / sum) * 100 : null }));
}
