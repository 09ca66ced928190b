import { describe, expect, it } from "vitest";
import { fieldText, readField, readNumber, round2, type NumberKind } from "./money";
import cases from "./field_text_cases.json";

interface FieldCase {
  value: number | null;
  kind: NumberKind;
  text: string;
  reads: number | null;
}

describe("a number written into a field reads back as itself", () => {
  it.each((cases as FieldCase[]).map((c) => [c.kind, c.value, c]))("%s %s", (_kind, _value, { value, kind, text, reads }) => {
    expect(fieldText(value, kind)).toBe(text);
    expect(readNumber(text, kind)).toBe(reads);
    // Left as it was filled, the field gives back the very number.
    expect(readField(text, kind, value)).toBe(value ?? reads);
  });

  it.each([
    ["amount", 100, (i: number) => round2(i / 100)],
    ["quantity", 1000, (i: number) => i / 1000],
    ["whole", 1, (i: number) => i],
  ] as const)("every %s from 0 to 2,000 in its steps", (kind, steps, value) => {
    for (let i = 0; i <= 2000 * steps; i += kind === "quantity" ? 7 : 1) {
      const x = value(i);
      if (readNumber(fieldText(x, kind), kind) !== x) expect(fieldText(x, kind)).toBe(`the text of ${x}`);
    }
  });

  it.each([
    ["1,2340", "amount", 1.234, 1.23],
    ["9,55", "amount", 9.5471666667, 9.55],
    ["", "amount", 7.9, null],
    ["1.234", "amount", 1.234, 1234],
  ] as const)("a field changed to %j reads the text, not the number it was filled from", (text, kind, filled, reads) => {
    expect(readField(text, kind, filled)).toBe(reads);
  });

  it("writes no thousands mark and no exponent", () => {
    for (const kind of ["amount", "quantity", "whole"] as const) {
      for (const x of [1234, 1234567.5, 1e21, 2e-7, 123456789.125]) expect(fieldText(x, kind)).toMatch(/^\d+(,\d+)?$/);
    }
  });
});
