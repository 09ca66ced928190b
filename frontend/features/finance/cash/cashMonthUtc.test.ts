// The same records read on a machine set to UTC: the local month and the
// conference's dates follow the machine's zone.
process.env.TZ = "UTC";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CashSession } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { conferenceCsv, conferenceFigures } from "./cashConference";
import { monthCashMovements, monthlyCommissions } from "./cashHistory";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2025-02-01T10:00:00.000Z"));
});
afterEach(() => void vi.useRealTimers());

describe("under UTC", () => {
  const stored = "2025-02-01T01:00:00.000Z"; // 31 January 22:00 in São Paulo
  it("a record stored at 01:00 UTC on 1 February counts in February", () => {
    const movements = [{ id: "a", sessionId: "s", type: "sangria", value: 20, description: null, date: stored }];
    expect(monthCashMovements(movements, new Date()).sangrias).toEqual({ count: 1, total: 20 });
    const sales: Sale[] = [{ id: "v", date: stored, total: 100, items: [{ operatorName: "Ana" } as Sale["items"][number]], payments: [] }];
    expect(monthlyCommissions(sales, [{ name: "Ana", commissionPct: 10 }], new Date())).toEqual([{ name: "Ana", pct: 10, total: 100, commission: 10 }]);
  });

  it("the conference's dates are the machine's", () => {
    const session: CashSession = {
      id: "s", openedAt: "2025-01-31T23:00:00.000Z", openingAmount: 0, closedAt: stored, countedAmount: 0, operator: "Ana", notes: null,
    };
    const expectation = { dinheiroSales: 0, sangrias: 0, suprimentos: 0, sessionMovements: [], expected: 0 };
    const lines = conferenceCsv(session, expectation, conferenceFigures(session, [], expectation, [], Date.now())).split("\n");
    expect(lines.slice(1, 4)).toEqual(['"Abertura";"31/01, 23:00"', '"Fechamento";"01/02, 01:00"', '"Responsável";"Ana"']);
  });
});
