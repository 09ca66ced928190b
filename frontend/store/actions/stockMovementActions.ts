// Stock that comes in (one product, or a batch from a supplier), the physical
// count, and stock that is lost: each writes its movements and lots together
// with the product's quantity, moved by the units from what is stored.
import { datesRefusal } from "../../domain/bounds";
import { nowIso } from "../../domain/convert";
import { addProductQty, readProductQty, setProductExpiry, setProductQty, setProductSupplier } from "../../data/catalog";
import { formatDateOnly } from "../../domain/dates";
import { newId } from "../../domain/ids";
import { alignLotsToQuantity, consumeLots, insertLot, LOTS_UNDER_REVIEW } from "../../data/lots";
import { formatCount, plainCents, round2 } from "../../domain/money";
import { stockTolerance } from "../../domain/pricing";
import { insertMovement } from "../../data/movements";
import type { Lot, Movement, Product } from "../../domain/records";
import { productById } from "../../domain/derived/lookups";
import { activeOperatorOf } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, pluralS, Refusal, REFUSED, refusedWith, writeFailedText } from "./commit";
import { productLabel } from "../../domain/stockTexts";
import { createGuard } from "./guard";
import { openLotsAfter, readStoredStock, stockAfter, stockPatch } from "./storedStock";
import { syncSuppliers } from "./syncSuppliers";

export interface StockEntry {
  productId: string;
  qty: number | string;
  presentationId?: string | null;
  presentationName?: string | null;
  unitsPerPresentation?: number | null;
  expiryDate?: string | null;
}

export interface BatchLine {
  productId: string;
  qty: number | string;
  expiryDate?: string | null;
}

export interface Loss {
  productId: string;
  qty: number | string;
  reason?: string | null;
}

/**
 * A count of the inventory dialog: the counted quantity, or it with the reason
 * of the difference and the system quantity the dialog showed beside it.
 */
export type InventoryCount = number | string | { qty: number | string; reason?: string | null; shown?: number | null };

export const countStockMovedText = "O estoque mudou desde a contagem. Confira as quantidades do sistema e confirme de novo.";

/** "+3", "-0.5": the signed difference with a point and no trailing zeros. */
function signed(difference: number): string {
  return `${difference > 0 ? "+" : ""}${difference}`;
}

const invalidCountText = "Confira as quantidades contadas.";
const lossQuantityText = "Confira a quantidade da perda";
const lossLotsText = "Confira os lotes do produto antes de registrar a perda";

const validity = (day: string | null | undefined) => (day ? ` · validade ${formatDateOnly(day)}` : "");

export function stockMovementActions(root: ActionRoot) {
  const guard = createGuard();

  async function registerStockEntry(entry: StockEntry): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const product = productById(root.store.get().products).get(entry.productId);
    const qty = Number(entry.qty);
    if (!product || !(qty > 0)) return;
    const perPack = Number(entry.unitsPerPresentation) || 1;
    const units = qty * perPack;
    const expiry = entry.expiryDate || null;
    if (refusedWith(root, datesRefusal([expiry]))) return;
    await guard.run(`stock:${product.id}`, undefined, async () => {
      const date = nowIso();
      const written = await commitOrFail(root, async (tx) => {
        const movement = await insertMovement(
          {
            id: newId(),
            type: "entrada",
            productId: product.id,
            qty: units,
            value: product.cost * units,
            description:
              (entry.presentationName ? `Reposição: ${entry.qty} × ${entry.presentationName}` : "Reposição de estoque") +
              validity(expiry),
            date,
            presentationId: entry.presentationId ?? null,
            presentationName: entry.presentationName ?? null,
            unitsPerPresentation: perPack,
            presentationQty: qty,
          },
          tx,
        );
        const quantity = await addProductQty(product.id, units, tx);
        if (quantity === null) throw new Error(`produto ${product.id} não existe`);
        if (expiry) await setProductExpiry(product.id, expiry, tx);
        await insertLot(
          {
            productId: product.id,
            qty: units,
            cost: product.cost,
            expiryDate: expiry ?? product.expiryDate,
            supplier: product.supplier,
            receivedAt: date,
          },
          tx,
        );
        return { movement, quantity, lots: await openLotsAfter([product.id], tx) };
      });
      root.store.set((s) => {
        const patch = stockPatch(s, new Map([[product.id, written.quantity]]), written.lots);
        return {
          movements: [written.movement, ...s.movements],
          ...patch,
          products: expiry ? patch.products.map((p) => (p.id === product.id ? { ...p, expiryDate: expiry } : p)) : patch.products,
        };
      });
      root.notify("Entrada registrada no estoque");
      root.frame.closeDialog("stockEntry");
    });
  }

  async function registerBatchEntry(lines: readonly BatchLine[], supplierName = ""): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const known = productById(root.store.get().products);
    const supplier = String(supplierName ?? "").trim();
    if (refusedWith(root, datesRefusal(lines.map((line) => line.expiryDate)))) return;
    const taken: { product: Product; line: BatchLine; quantity: number; expiry: string | null }[] = [];
    for (const line of lines) {
      const quantity = Math.max(0, Number(line.qty) || 0);
      const product = known.get(line.productId);
      if (!product || quantity === 0) continue;
      taken.push({ product, line, quantity, expiry: line.expiryDate || null });
    }
    if (taken.length === 0) return;
    await guard.run("batch", undefined, async () => {
      const date = nowIso();
      const written = await commitOrFail(root, async (tx) => {
        const movements: Movement[] = [];
        const quantities = new Map<string, number>();
        // Only what the entry sets is written: the supplier typed, a line's expiry day.
        const expiries = new Map<string, string>();
        for (const { product, line, quantity, expiry } of taken) {
          const qty = await addProductQty(product.id, quantity, tx);
          if (qty === null) throw new Error(`produto ${product.id} não existe`);
          quantities.set(product.id, qty);
          if (supplier) await setProductSupplier(product.id, supplier, tx);
          if (expiry) {
            await setProductExpiry(product.id, expiry, tx);
            expiries.set(product.id, expiry);
          }
          await insertLot(
            {
              productId: product.id,
              qty: quantity,
              cost: product.cost,
              expiryDate: expiries.get(product.id) ?? product.expiryDate ?? null,
              supplier: supplier || product.supplier || null,
              receivedAt: date,
            },
            tx,
          );
          movements.push(
            await insertMovement(
              {
                id: newId(),
                type: "entrada",
                productId: product.id,
                qty: quantity,
                value: round2(quantity * product.cost),
                description: `Entrada em lote${supplier ? ` · ${supplier}` : ""}${validity(line.expiryDate)}`,
                date,
              },
              tx,
            ),
          );
        }
        return { movements, quantities, expiries, lots: await openLotsAfter(quantities.keys(), tx) };
      });
      root.store.set((s) => {
        const patch = stockPatch(s, written.quantities, written.lots);
        return {
          ...patch,
          products: patch.products.map((p) =>
            written.quantities.has(p.id)
              ? { ...p, ...(supplier ? { supplier } : {}), ...(written.expiries.has(p.id) ? { expiryDate: written.expiries.get(p.id)! } : {}) }
              : p,
          ),
          movements: [...written.movements, ...s.movements],
        };
      });
      if (supplier) await syncSuppliers(root, [supplier]);
      const n = written.quantities.size;
      await root.audit("entrada_lote", `${n} produto${pluralS(n)} recebido${pluralS(n)}${supplier ? ` de ${supplier}` : ""}`);
      root.notify(`Entrada em lote registrada para ${formatCount(n)} produto${pluralS(n)}`);
    });
  }

  /** True once the count is stored; false when it was refused (or another one is running). */
  async function saveInventory(counts: Readonly<Record<string, InventoryCount>>): Promise<boolean> {
    if (!root.requirePermission("stock")) return false;
    const known = productById(root.store.get().products);
    const counted: { product: Product; qty: number; reason: string; shown: number | null }[] = [];
    for (const [id, entry] of Object.entries(counts)) {
      const product = known.get(id);
      if (!product) continue;
      const value = Number(typeof entry === "object" && entry !== null ? entry.qty : entry);
      if (!Number.isFinite(value)) {
        root.notify(invalidCountText, "error");
        return false;
      }
      const given = typeof entry === "object" && entry !== null ? entry : null;
      const reason = given ? String(given.reason ?? "").trim() : "";
      const shown = given?.shown == null || !Number.isFinite(Number(given.shown)) ? null : Number(given.shown);
      counted.push({ product, qty: Math.max(0, plainCents(value)), reason, shown });
    }
    return guard.run("inventory", false, async () => {
      const moved: { stock: Awaited<ReturnType<typeof stockAfter>> | null } = { stock: null };
      const written = await commitOrRefuse(root, async (tx) => {
        // A difference is what the operator confirmed against the quantity shown: when another window moved
        // the stock since, the dialog shows the stored one and asks again, and nothing is written.
        const ids = counted.map((c) => c.product.id);
        const before = await stockAfter(ids, tx);
        const changed = counted.some(({ product, shown }) => {
          const stored = before.quantities.get(product.id);
          return shown !== null && stored !== undefined && Math.abs(stored - shown) > stockTolerance;
        });
        if (changed) {
          moved.stock = before;
          throw new Refusal(countStockMovedText);
        }
        const lots = new Map<string, Lot[]>();
        const movements: Movement[] = [];
        const quantities = new Map<string, number>();
        const date = nowIso();
        for (const { product, qty, reason } of counted) {
          // The count stands as typed; its difference is against what is stored now.
          const recorded = await readProductQty(product.id, tx);
          if (recorded === null) continue;
          const difference = round2(qty - recorded);
          await setProductQty(product.id, qty, tx);
          quantities.set(product.id, qty);
          const note = `Inventário físico${reason ? ` · ${reason}` : ""}`;
          lots.set(product.id, await alignLotsToQuantity(product.id, qty, { cost: product.cost, supplier: product.supplier, note }, tx));
          if (difference !== 0) {
            movements.push(
              await insertMovement(
                {
                  id: newId(),
                  type: "ajuste",
                  productId: product.id,
                  qty: difference,
                  value: 0,
                  description: `Inventário físico · ${signed(difference)} ${product.unit || "un"}${reason ? ` · Motivo: ${reason}` : ""}`,
                  date,
                },
                tx,
              ),
            );
          }
        }
        return { lots, movements, quantities };
      });
      if (written === REFUSED) {
        const stock = moved.stock;
        if (stock) root.store.set((s) => stockPatch(s, stock.quantities, stock.lots));
        return false;
      }
      root.store.set((s) => ({
        ...stockPatch(s, written.quantities, written.lots),
        movements: [...written.movements, ...s.movements],
      }));
      const n = counted.length;
      await root.audit("inventario", `${n} produto${pluralS(n)} ajustado${pluralS(n)} por contagem física`);
      root.notify(`Inventário concluído: ${formatCount(n)} produto${pluralS(n)} ajustado${pluralS(n)}`);
      return true;
    });
  }

  async function registerLoss(loss: Loss): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const state = root.store.get();
    const product = productById(state.products).get(loss.productId);
    const lost = Number(loss.qty ?? 0);
    if (!product || !(lost > 0)) {
      root.notify(lossQuantityText, "error");
      return;
    }
    const reason = String(loss.reason ?? "");
    const operator = activeOperatorOf(state);
    await guard.run(`stock:${product.id}`, undefined, async () => {
      const written = await commitOrRefuse(
        root,
        async (tx) => {
          const stored = await readStoredStock(product.id, tx);
          if (lost > stored.qty) throw new Refusal(lossQuantityText);
          if (lost > stored.inLots + 0.000000001) throw new Refusal(lossLotsText);
          const lotAllocations = await consumeLots(product.id, lost, tx);
          const movement = await insertMovement(
            {
              id: newId(),
              type: "perda",
              productId: product.id,
              qty: lost,
              value: round2(lost * product.cost),
              description: `Perda: ${reason}`,
              categoria: reason,
              date: nowIso(),
              operatorName: operator?.name || null,
              lotAllocations,
            },
            tx,
          );
          const quantity = (await addProductQty(product.id, -lost, tx)) ?? 0;
          return { movement, quantity, lots: await openLotsAfter([product.id], tx) };
        },
        // The lots were short by less than the check's margin but more than consumption allows.
        (failure) => (failure instanceof Error && failure.message === LOTS_UNDER_REVIEW ? lossLotsText : writeFailedText(failure)),
      );
      if (written === REFUSED) return;
      root.store.set((s) => ({
        ...stockPatch(s, new Map([[product.id, written.quantity]]), written.lots),
        movements: [written.movement, ...s.movements],
      }));
      await root.audit("perda_registrada", `${productLabel(product)} · ${lost} un · ${reason}`.trim());
      root.notify("Perda registrada e estoque baixado");
      root.frame.closeDialog("loss");
    });
  }

  return { registerStockEntry, registerBatchEntry, saveInventory, registerLoss };
}
