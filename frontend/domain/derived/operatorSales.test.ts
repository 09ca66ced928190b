import { describe, expect, it } from "vitest";
import { operatorSalesOf, salesByOperator, type OperatorSale } from "./operatorSales";

const sale = (names: (string | null | undefined)[], total?: number | null): OperatorSale => ({ items: names.map((operatorName) => ({ operatorName })), total });

describe("each operator's sales", () => {
  const sales = [
    sale(["Caio", "Bia"], 30),
    sale(["caio"], 99),
    sale(["Caio"], undefined),
    sale(["Bia", "Bia", "Bia"], 12.5),
    sale([null, undefined], 7),
    sale([], 4),
  ];
  it.each<[string, { sales: number; revenue: number }]>([
    ["Caio", { sales: 2, revenue: 30 }],
    ["caio", { sales: 1, revenue: 99 }],
    ["Bia", { sales: 2, revenue: 42.5 }],
    ["Gil", { sales: 0, revenue: 0 }],
    ["", { sales: 0, revenue: 0 }],
  ])("%s: matched by the exact name, a sale counted once however many of its lines are theirs", (name, figures) => {
    expect(operatorSalesOf(salesByOperator(sales), name)).toEqual(figures);
  });

  it("equals the sales filtered by each name, to the last bit, over a generated history", () => {
    const names = ["Ana", "Bia", "Caio", "Dora"];
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const history = Array.from({ length: 3000 }, () =>
      sale(
        Array.from({ length: 1 + Math.floor(next() * 3) }, () => (next() < 0.05 ? null : names[Math.floor(next() * names.length)])),
        Math.round(next() * 100000) / 100 + next() / 3,
      ),
    );
    const byName = salesByOperator(history);
    for (const name of names) {
      const own = history.filter((s) => s.items.some((item) => item.operatorName === name));
      const expected = { sales: own.length, revenue: own.reduce((sum, s) => sum + (Number(s.total) || 0), 0) };
      expect(operatorSalesOf(byName, name)).toEqual(expected);
      expect(Object.is(operatorSalesOf(byName, name).revenue, expected.revenue)).toBe(true);
    }
  });
});
