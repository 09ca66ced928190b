// The banknotes and coins of the counting grids, and the stored choice of those shown.
import { readNumber } from "../../../domain/money";
import { readJson } from "../../../host/storage";

export interface CashDenomination {
  value: number;
  label: string;
}

export const cashDenominations: readonly CashDenomination[] = [
  { value: 200, label: "R$ 200" },
  { value: 100, label: "R$ 100" },
  { value: 50, label: "R$ 50" },
  { value: 20, label: "R$ 20" },
  { value: 10, label: "R$ 10" },
  { value: 5, label: "R$ 5" },
  { value: 2, label: "R$ 2" },
  { value: 1, label: "R$ 1" },
  { value: 0.5, label: "R$ 0,50" },
  { value: 0.25, label: "R$ 0,25" },
  { value: 0.1, label: "R$ 0,10" },
  { value: 0.05, label: "R$ 0,05" },
];

export const cashDenominationsKey = "quintavo-cash-denominations";

const allValues = () => cashDenominations.map((d) => d.value);

/** The values shown: all twelve when the stored text is missing, not JSON, not an array or empty. */
export function loadCashDenominations(storage: Pick<Storage, "getItem"> = localStorage): number[] {
  const stored = readJson<unknown>(storage, cashDenominationsKey, null);
  if (Array.isArray(stored) && stored.length > 0) return stored.filter((v): v is number => typeof v === "number");
  return allValues();
}

/** The table's rows whose value is listed, in table order; anything but an array selects all. */
export function selectCashDenominations(values: unknown): CashDenomination[] {
  if (!Array.isArray(values)) return [...cashDenominations];
  return cashDenominations.filter((d) => values.includes(d.value));
}

/** Σ count × value over the rows shown; an empty or non-numeric count is 0. Not rounded. */
export function denominationTotal(rows: readonly CashDenomination[], counts: Readonly<Record<string, string>>): number {
  let total = 0;
  for (const row of rows) {
    const count = readNumber(counts[String(row.value)], "whole") ?? 0;
    if (count > 0) total += count * row.value;
  }
  return total;
}

/** Whether some shown count is above 0. */
export function hasDenominationEntry(rows: readonly CashDenomination[], counts: Readonly<Record<string, string>>): boolean {
  return rows.some((row) => (readNumber(counts[String(row.value)], "whole") ?? 0) > 0);
}
