// The same local-time rules on a machine set to UTC.
process.env.TZ = "UTC";
import { describe, expect, it } from "vitest";
import { customerBySale } from "./customerStats";
import { fiadoDueSummary } from "./fiadoDueSummary";
import { peakHourData } from "./peakHours";
import { movementsInPeriod, periodEnd, periodStart } from "./period";
import { productById } from "./lookups";
import { purchaseSuggestions } from "./purchasing";
import { salesTrend } from "./salesTrend";
import { movement, product, salePayment, weekendSales } from "./testing/records";

// Wednesday 18 March 2026, 18:00 UTC (15:00 in São Paulo).
const NOW = Date.parse("2026-03-18T18:00:00Z");

describe("under TZ=UTC", () => {
  it("runs custom windows from UTC midnight to UTC 23:59:59.999", () => {
    expect(periodStart("custom", "2026-03-10", NOW)).toBe(Date.parse("2026-03-10T00:00:00Z"));
    expect(periodEnd("custom", "2026-03-12")).toBe(Date.parse("2026-03-12T23:59:59.999Z"));
    const window = { start: periodStart("custom", "2026-03-10", NOW), end: periodEnd("custom", "2026-03-12") };
    // 22:00 in São Paulo on the 12th is the 13th here.
    const list = [movement({ date: "2026-03-12T22:00:00-03:00" }), movement({ date: "2026-03-10T01:00:00-03:00" })];
    expect(movementsInPeriod(list, window)).toEqual([list[1]]);
  });

  it("puts a sale in the trend bucket of its UTC day and counts it at its UTC hour", () => {
    const choice = { period: "hoje", customFrom: "", customTo: "" };
    const window = { start: periodStart("hoje", "", NOW), end: Infinity };
    const lines = [movement({ value: 4, date: "2026-03-17T22:30:00-03:00" }), movement({ value: 6, date: "2026-03-18T10:00:00-03:00" })];
    expect(salesTrend(choice, window, movementsInPeriod(lines, window), NOW).data).toEqual([
      { key: Date.parse("2026-03-17T00:00:00Z"), label: "17/03", value: 0 },
      { key: Date.parse("2026-03-18T00:00:00Z"), label: "18/03", value: 10 },
    ]);
    expect(peakHourData(lines).hours.filter((h) => h.vendas > 0).map((h) => h.hour)).toEqual([1, 13]);
  });

  it("takes the weekend by the UTC weekday", () => {
    const products = productById([product({ id: "p", qty: 1 }), product({ id: "q", qty: 0 })]);
    // São Paulo's Sunday 23:30 is Monday here, and its Thursday 22:00 is Friday.
    const list = weekendSales();
    expect(purchaseSuggestions(list, products, NOW)).toEqual([
      { productId: "q", avgPerWeekend: 10, currentQty: 0, suggestion: 10 },
      { productId: "p", avgPerWeekend: 2, currentQty: 1, suggestion: 1 },
    ]);
  });

  it("makes a fiado overdue from the UTC day after its due day", () => {
    const sale = (saleId: string, dueDate: string) => ({
      line: movement({ saleId, customerId: "c1", value: 10, date: "2026-03-01T12:00:00Z" }),
      payment: salePayment({ saleId, method: "fiado", value: 10, date: "2026-03-01T12:00:00Z", dueDate }),
    });
    const sales = [sale("yesterday", "2026-03-17"), sale("today", "2026-03-18")];
    const bySale = customerBySale(sales.map((s) => s.line));
    const payments = sales.map((s) => s.payment);
    expect(fiadoDueSummary(payments, [], bySale, NOW).overdue.map((i) => i.saleId)).toEqual(["yesterday"]);
    // 01:00 UTC on the 18th is still the 17th in São Paulo, but here the 17th has ended.
    expect(fiadoDueSummary(payments, [], bySale, Date.parse("2026-03-18T01:00:00Z")).overdue.map((i) => i.saleId)).toEqual(["yesterday"]);
  });
});
