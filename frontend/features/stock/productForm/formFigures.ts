// The figures the form derives on every change: margin, profit, their tone,
// the warnings that do not block saving, and the stock units to enter.
import { colors } from "../../../ui/colors";
import { fieldText, readNumber, round2, type NumberKind } from "../../../domain/money";
import type { FormValue, ProductFormState } from "./formState";

/** Whether a field holds something (a number, or text other than blanks). */
export function filled(value: unknown): boolean {
  return value != null && String(value).trim() !== "";
}

/** A field as a number: NaN when blank or unreadable ("1.234,5" reads as 1234.5). */
export function formNumber(value: FormValue | undefined, kind: NumberKind = "quantity"): number {
  if (typeof value === "number") return value;
  return readNumber(value, kind) ?? NaN;
}

/** A filled field's number; null when blank or unreadable. */
export function numberIfFilled(value: FormValue | undefined, kind: NumberKind = "quantity"): number | null {
  const n = formNumber(value, kind);
  return Number.isFinite(n) ? n : null;
}

export interface FormFigures {
  margin: number | null;
  profit: number | null;
  marginTone: string;
  priceBelowCost: boolean;
  lowMargin: boolean;
  /** The stock units the quantity stands for. */
  qtyNum: number;
}

export const lowMarginLimit = 25;

/** The colour of a margin: muted without one, red below 25 %, else sage. */
export function marginToneOf(margin: number | null): string {
  if (margin === null) return colors.muted;
  return margin < lowMarginLimit ? colors.red : colors.sage;
}

/** `counted`: the quantity is converted by the initial count (a new product). */
export function formFigures(form: ProductFormState, counted: boolean): FormFigures {
  const cost = numberIfFilled(form.cost, "amount");
  const price = numberIfFilled(form.price, "amount");
  const both = cost !== null && price !== null;
  const margin = both && price > 0 ? ((price - cost) / price) * 100 : null;
  const qty = numberIfFilled(form.qty) ?? 0;
  return {
    margin,
    profit: both ? price - cost : null,
    marginTone: marginToneOf(margin),
    priceBelowCost: both && price < cost,
    lowMargin: margin !== null && margin < lowMarginLimit,
    qtyNum: qty * (counted ? Number(form.stockEntryUnits) || 1 : 1),
  };
}

export interface MarginChip {
  margin: number;
  price: number;
  selected: boolean;
}

export const suggestedMargins = [30, 40, 50, 60, 70] as const;

/** The sale prices that give 30 … 70 % on a cost above 0; a chip is marked while the price is within half a cent. */
export function marginChips(form: Pick<ProductFormState, "cost" | "price">): MarginChip[] {
  const cost = numberIfFilled(form.cost, "amount");
  if (cost === null || !(cost > 0)) return [];
  const price = numberIfFilled(form.price, "amount");
  return suggestedMargins.map((margin) => {
    const suggested = cost / (1 - margin / 100);
    return { margin, price: suggested, selected: price !== null && Math.abs(price - suggested) <= 0.005 };
  });
}

/** A price as the chips and the discount buttons write it into the field: rounded to cents. */
export const twoDecimals = (value: number) => fieldText(round2(value), "amount");
