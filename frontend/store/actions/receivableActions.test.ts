process.env.TZ = "America/Sao_Paulo";
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { insertSalePayment } from "../../data/movements";
import { useFreshDb } from "../../data/testing/freshDb";
import { detachFinanceRoots, emptyTables, startFinanceRoot } from "./testing/financeRoot";

const fresh = useFreshDb();
afterAll(detachFinanceRoots);
beforeEach(async () => {
  await emptyTables(fresh, ["sale_payments", "audit_logs"]);
  await insertSalePayment({
    id: "pg1", saleId: "venda-abc123", method: "credito", value: 200, date: "2025-03-10T12:00:00.000Z",
    provider: "mercadopago_point", nsu: "778", settledAt: "2025-03-01",
  });
  vi.useFakeTimers({ toFake: ["Date"] });
  // 22:30 on 10 March 2025 in São Paulo: already the 11th in UTC.
  vi.setSystemTime(new Date("2025-03-11T01:30:00.000Z"));
});
afterEach(() => void vi.useRealTimers());

describe("updateReceivable", () => {
  it.each([
    // status, settlement date given, stored date, audit state, notice
    ["settled", "", "2025-03-10", "liquidado", "Recebível liquidado"],
    ["settled", "2025-03-15", "2025-03-15", "liquidado", "Recebível liquidado"],
    ["pending", "2025-03-15", null, "a conferir", "Conferência atualizada"],
  ])("%s with the date %j stores %s", async (status, settledAt, stored, state, notice) => {
    const { act, root, notices } = await startFinanceRoot();
    const payment = root.store.get().salePayments[0];
    await act.updateReceivable({ ...payment, reconciliationStatus: status, settledAt, feeRate: 2.5, feeValue: "", netValue: "" });
    expect(await fresh.row("SELECT settled_at, reconciliation_status, fee_value, net_value, provider, nsu FROM sale_payments")).toEqual({
      settled_at: stored, reconciliation_status: status, fee_value: 5, net_value: 195, provider: "mercadopago_point", nsu: "778",
    });
    expect(root.store.get().salePayments[0]).toMatchObject({ settledAt: stored, reconciliationStatus: status, feeValue: 5, netValue: 195 });
    expect(await fresh.rows("SELECT action, description FROM audit_logs")).toEqual([
      { action: "conciliacao_cartao", description: `Recebível da venda ABC123 marcado como ${state}` },
    ]);
    expect(notices).toEqual([[notice, "success"]]);
  });

  it("keeps the fields the screen did not send", async () => {
    const { act } = await startFinanceRoot();
    await act.updateReceivable({ id: "pg1", saleId: "venda-abc123", value: 200, reconciliationStatus: "settled", settledAt: "" });
    expect(await fresh.row("SELECT provider, nsu, settled_at FROM sale_payments")).toEqual({
      provider: "mercadopago_point", nsu: "778", settled_at: "2025-03-10",
    });
  });
});
