import { describe, expect, it } from "vitest";
import { formatCount, formatPanelQty, formatPercent, formatQuantity, oneDecimal } from "./money";
import cases from "./number_format_cases.json";

interface FormatCase {
  format: string;
  value: number | null;
  decimals?: number[];
  unit?: string;
  text: string;
}

function shown({ format, value, decimals, unit }: FormatCase): string {
  switch (format) {
    case "quantity":
      return formatQuantity(value);
    case "count":
      return formatCount(value);
    case "percent":
      return formatPercent(value, decimals?.[0], decimals?.[1]);
    case "oneDecimal":
      return oneDecimal(value);
    case "panel":
      return formatPanelQty(value ?? Number.NaN, unit);
    default:
      throw new Error(`unknown format ${format}`);
  }
}

describe("numbers shown in pt-BR", () => {
  it.each(cases as FormatCase[])("$format $value → $text", (row) => {
    expect(shown(row)).toBe(row.text);
  });
});
