// Signed money for the cash screens.
import { formatCurrency } from "../../../domain/money";

/** "+R$ 4,00" above zero; a negative value keeps the currency's minus; zero never shows a sign. */
export function signedCurrency(value: number): string {
  const plain = value === 0 ? 0 : value;
  return `${plain > 0 ? "+" : ""}${formatCurrency(plain)}`;
}
