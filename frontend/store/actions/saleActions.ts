// Sales: the point of sale's registering, and the history's cancelling.
import { addProductQty } from "../../data/catalog";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { alignLotsToQuantity, restoreLotAllocations } from "../../data/lots";
import { formatCurrency } from "../../domain/money";
import { deleteMovements, deleteSalePaymentsBySale, insertCancelledSale } from "../../data/movements";
import type { CancelledSale, Lot } from "../../domain/records";
import type { SaleRequest } from "../../domain/cart";
import type { Sale } from "../../domain/derived/salesHistory";
import type { ActionRoot } from "./actionRoot";
import { commitOrRefuse, Refusal, REFUSED } from "./commit";
import { createGuard } from "./guard";
import { recordSale } from "./saleRecording";
import { stockPatch } from "./storedStock";

export const CANCEL_NOTE = "Devolução de venda cancelada";
export const ALREADY_CANCELLED = "Essa venda já foi cancelada.";

export function saleActions(root: ActionRoot) {
  const guard = createGuard();

  /** `recorded` runs with the sale's patch and receipt, before the audit entry is written. */
  function registerSale(request: SaleRequest, recorded?: () => void): Promise<string | undefined> {
    return recordSale(root, request, { after: recorded });
  }

  /** True once the sale's rows are gone and its stock is back; one run per sale at a time. */
  function cancelSale(sale: Sale, reason = ""): Promise<boolean> {
    return guard.run(`sale:${sale.id}`, false, () => cancelOnce(sale, reason));
  }

  async function cancelOnce(sale: Sale, reason: string): Promise<boolean> {
    if (!root.requirePermission("cancel_sales")) return false;
    const note = String(reason ?? "").trim();
    const ids = new Set(sale.items.map((m) => m.id));
    // A sale already cancelled (a stale list pressed again) has no lines left in memory; one older
    // than what memory holds yet (the list reads the database) is left to the transaction.
    const { movements, historyLoaded } = root.store.get();
    const held = historyLoaded || (movements.length > 0 && movements[movements.length - 1].date <= sale.date);
    if (held && !movements.some((m) => ids.has(m.id))) return false;
    const total = formatCurrency(sale.total);
    const question = `Cancelar essa venda (${total})? O estoque será devolvido.${note ? `\nMotivo: ${note}` : ""}`;
    if (!(await root.confirm(question))) return false;
    await root.ctx.secondBatch();

    const products = new Map(root.store.get().products.map((p) => [p.id, p]));
    const cancelled: CancelledSale = {
      id: newId(),
      date: nowIso(),
      total: sale.total,
      itemCount: sale.items.reduce((sum, m) => sum + Number(m.qty ?? 0), 0),
      operatorName: sale.items[0]?.operatorName || null,
      reason: note || null,
    };
    const returned = new Map<string, number>();
    for (const m of sale.items) {
      if (m.productId) returned.set(m.productId, (returned.get(m.productId) ?? 0) + Number(m.qty ?? 0));
    }
    const quantities = new Map<string, number>();
    const lotsAfter = await commitOrRefuse(root, async (tx) => {
      // Another window may have cancelled it already: its stock must not come back twice.
      if ((await deleteMovements([...ids], tx)) < ids.size) throw new Refusal(ALREADY_CANCELLED);
      await insertCancelledSale(cancelled, tx);
      await deleteSalePaymentsBySale([sale.id], tx);
      for (const m of sale.items) {
        if (m.productId && m.lotAllocations?.length) await restoreLotAllocations(m.lotAllocations, tx);
      }
      const lots = new Map<string, Lot[]>();
      for (const [productId, units] of returned) {
        const qty = await addProductQty(productId, units, tx);
        if (qty === null) continue;
        const product = products.get(productId);
        quantities.set(productId, qty);
        lots.set(
          productId,
          await alignLotsToQuantity(productId, qty, { cost: product?.cost ?? 0, supplier: product?.supplier ?? null, note: CANCEL_NOTE }, tx),
        );
      }
      return lots;
    });
    if (lotsAfter === REFUSED) return false;

    root.store.set((s) => ({
      movements: s.movements.filter((m) => !ids.has(m.id)),
      salePayments: s.salePayments.filter((p) => p.saleId !== sale.id),
      ...stockPatch(s, quantities, lotsAfter),
      cancelledSales: [cancelled, ...s.cancelledSales],
    }));
    const id = sale.id.slice(-6).toUpperCase();
    await root.audit("cancelamento", `Venda ${id} cancelada (${total})${note ? ` — ${note}` : ""}`);
    root.notify("Venda cancelada e estoque devolvido", "success");
    return true;
  }

  return { registerSale, cancelSale };
}
