// Card reconciliation: a sale payment's fees, net value and settlement.
import { amountsRefusal, datesRefusal } from "../../domain/bounds";
import { localDayOf } from "../../domain/dates";
import { updateSalePaymentReconciliation } from "../../data/movements";
import type { ReceivableUpdate } from "../../domain/records";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, refusedWith } from "./commit";
import { createGuard } from "./guard";

/** A settled payment keeps its date, or takes today's local day; any other status has none. */
export function settlementDate(payment: Pick<ReceivableUpdate, "reconciliationStatus" | "settledAt">, now: Date): string | null {
  if (payment.reconciliationStatus !== "settled") return null;
  return payment.settledAt || localDayOf(now);
}

export function receivableActions(root: ActionRoot) {
  const { store } = root;
  const guard = createGuard();

  async function updateReceivable(payment: ReceivableUpdate): Promise<void> {
    if (!root.requirePermission("receivables")) return;
    const typed =
      amountsRefusal([payment.grossValue, payment.feeValue, payment.netValue]) ??
      datesRefusal([payment.expectedSettlementAt, payment.settledAt]);
    if (refusedWith(root, typed)) return;
    await guard.run(`receivable:${payment.id}`, undefined, async () => {
      // Laid over the stored payment, so fields the screen did not send keep their values.
      const stored = store.get().salePayments.find((p) => p.id === payment.id);
      const edited = { ...stored, ...payment };
      const settledAt = settlementDate(edited, new Date());
      const written = await commitOrFail(root, (tx) => updateSalePaymentReconciliation({ ...edited, settledAt }, tx));
      store.set((s) => ({ salePayments: s.salePayments.map((p) => (p.id === written.id ? written : p)) }));
      const settled = written.reconciliationStatus === "settled";
      const sale = String(written.saleId ?? "").slice(-6).toUpperCase();
      await root.audit("conciliacao_cartao", `Recebível da venda ${sale} marcado como ${settled ? "liquidado" : "a conferir"}`);
      root.notify(settled ? "Recebível liquidado" : "Conferência atualizada");
    });
  }

  return { updateReceivable };
}
