import { describe, expect, it } from "vitest";
import { formatCurrency, invalidNumberText, numberRefusal, plainCents, readNumber, round2, wholeNumberText, type NumberKind } from "./money";
import centavosCases from "./centavos_cases.json";
import typedNumberCases from "./typed_number_cases.json";

describe("round2", () => {
  it.each([
    [1.005, 1.01],
    [2.675, 2.68],
    [0.285, 0.29],
    [10.235, 10.24],
    [0.1 + 0.2, 0.3],
    [8.575, 8.58],
    [39.995, 40],
    [1.0049, 1],
    [1.00500001, 1.01],
    [-1.005, -1],
    [-2.345, -2.34],
    [-2.3451, -2.35],
    [-2.346, -2.35],
    [12.3, 12.3],
    [7, 7],
    [1e-7, 0],
    [123456789.125, 123456789.13],
    [1.5e21, 1.5e21],
  ])("%s → %s", (x, expected) => {
    expect(round2(x)).toBe(expected);
  });

  it("keeps the sign of a negative half-cent that rounds to zero", () => {
    expect(Object.is(round2(-0.005), -0)).toBe(true);
    expect(Object.is(round2(0.004), 0)).toBe(true);
  });

  it("rounds every written half-cent up, where binary doubles fall under the half", () => {
    // x.xx5 is written exactly; many of them are stored a hair under the half.
    for (let cents = 0; cents < 10_000; cents++) {
      const half = Number(`${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, "0")}5`);
      expect(round2(half)).toBe(Number(`${cents + 1}e-2`));
    }
  });

  it("leaves values that are not finite alone", () => {
    expect(round2(Number.NaN)).toBeNaN();
    expect(round2(Infinity)).toBe(Infinity);
  });
});

describe("round2 and the host", () => {
  // The same rows drive the host's rounding test (src/shell/text/decimal_rounding_test.cpp),
  // so a payment request charges what the page shows.
  it.each(centavosCases)("$amount → $centavos centavos", ({ amount, centavos, text }) => {
    expect(round2(amount) + 0).toBe(centavos / 100);
    expect((round2(amount) + 0).toFixed(2)).toBe(text);
  });
});

describe("formatCurrency", () => {
  it.each([
    [1234567.891, "R$\u00a01.234.567,89"],
    [-1234.5, "-R$\u00a01.234,50"],
    [0.005, "R$\u00a00,01"],
    [2, "R$\u00a02,00"],
    [0, "R$\u00a00,00"],
    [-0, "R$\u00a00,00"],
    [undefined, "R$\u00a00,00"],
    [null, "R$\u00a00,00"],
    [Number.NaN, "R$\u00a00,00"],
  ])("%s → %j", (value, text) => {
    expect(formatCurrency(value as number)).toBe(text);
  });
});

describe("plainCents", () => {
  it.each([
    [1.005, 1], // the binary value lies under the half: plain cents differ from round2 here
    [8.575, 8.57],
    [2.5 * 1.1, 2.75],
    [33.333333, 33.33],
    [-1.234, -1.23],
  ])("plainCents(%s) = %s", (x, expected) => expect(plainCents(x)).toBe(expected));
});

describe("readNumber", () => {
  // The same amount rows drive the host's test (src/shell/text/decimal_rounding_test.cpp):
  // what a field reads is what the host stores, to the centavo.
  const cases = typedNumberCases as { text: string; kind: NumberKind; number: number | "refused"; centavos?: number }[];

  it.each(cases)("$kind $text → $number", ({ text, kind, number, centavos }) => {
    const read = readNumber(text, kind);
    if (number === "refused") {
      expect(read).toBeNull();
      expect(numberRefusal(text, kind)).not.toBeNull();
      return;
    }
    expect(read).toBe(number);
    expect(numberRefusal(text, kind)).toBeNull();
    if (kind === "amount") expect(Math.round(read! * 100)).toBe(centavos);
  });

  it("has the rows that matter and centavos on every amount", () => {
    const texts = new Set(cases.map((c) => c.text));
    for (const t of ["4,20", "1.234,56", "R$ 4,20", " 4,2 ", "4.20", "1.234", "12,3,4", "4,2x", "", "0,005"]) expect(texts).toContain(t);
    for (const c of cases) if (c.kind === "amount" && c.number !== "refused") expect(Number.isInteger(c.centavos)).toBe(true);
  });

  it.each([
    ["4,2x", "amount", invalidNumberText],
    ["", "quantity", invalidNumberText],
    ["2,5", "whole", wholeNumberText],
    ["2.5", "whole", wholeNumberText],
    ["2x", "whole", invalidNumberText],
  ] as const)("%j as %s is refused with %j", (text, kind, message) => {
    expect(numberRefusal(text, kind)).toBe(message);
  });

  it("never scales by 100 nor reads a leading number out of text", () => {
    expect(readNumber("420", "amount")).toBe(420);
    expect(readNumber("12,5 kg", "quantity")).toBeNull();
    expect(readNumber(null, "amount")).toBeNull();
  });
});
