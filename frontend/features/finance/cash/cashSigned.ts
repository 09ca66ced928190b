// Signed money for the cash screens.
import { formatCurrency, round2 } from "../../../domain/money";

/** The difference of a count against the expected cash, in cents; never −0. */
export function cashDifference(counted: number, expected: number): number {
  const difference = round2(counted - expected);
  return difference === 0 ? 0 : difference;
}

/** "+R$ 4,00" above zero; a negative value keeps the currency's minus; zero never shows a sign. */
export function signedCurrency(value: number): string {
  const plain = value === 0 ? 0 : value;
  return `${plain > 0 ? "+" : ""}${formatCurrency(plain)}`;
}
