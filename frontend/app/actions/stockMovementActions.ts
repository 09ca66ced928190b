// Stock that comes in (one product, or a batch from a supplier), the physical
// count, and stock that is lost: each writes its movements and lots together
// with the product's quantity.
import { datesRefusal } from "../../data/bounds";
import { nowIso } from "../../data/convert";
import { setProductQty, updateProduct } from "../../data/catalog";
import { formatDateOnly } from "../../data/dates";
import { newId } from "../../data/ids";
import { alignLotsToQuantity, consumeLots, insertLot, listOpenLots, LOTS_UNDER_REVIEW } from "../../data/lots";
import { plainCents, round2 } from "../../data/money";
import { insertMovement } from "../../data/movements";
import type { Lot, Movement, Product } from "../../data/records";
import { lotsByProduct, productById } from "../derived/lookups";
import { activeOperatorOf } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, pluralS, productLabel, refusedWith } from "./commit";
import { createGuard } from "./guard";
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

/** A count of the inventory dialog: the counted quantity, or it with the reason of the difference. */
export type InventoryCount = number | string | { qty: number | string; reason?: string | null };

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
    const quantity = product.qty + units;
    const expiry = entry.expiryDate || null;
    if (refusedWith(root, datesRefusal([expiry]))) return;
    await guard.run(`stock:${product.id}`, undefined, async () => {
      const date = nowIso();
      const { movement, lot } = await commitOrFail(root, async (tx) => {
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
        if (expiry) await updateProduct({ ...product, qty: quantity, expiryDate: expiry }, tx);
        else await setProductQty(product.id, quantity, tx);
        const lot = await insertLot(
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
        return { movement, lot };
      });
      root.store.set((s) => ({
        movements: [movement, ...s.movements],
        products: s.products.map((p) => (p.id === product.id ? { ...p, qty: quantity, ...(expiry ? { expiryDate: expiry } : {}) } : p)),
        lots: [...s.lots, lot],
      }));
      root.notify("Entrada registrada no estoque");
      root.frame.closeDialog("stockEntry");
    });
  }

  async function registerBatchEntry(lines: readonly BatchLine[], supplierName = ""): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const known = productById(root.store.get().products);
    const supplier = String(supplierName ?? "").trim();
    if (refusedWith(root, datesRefusal(lines.map((line) => line.expiryDate)))) return;
    // A product named on two lines gets both quantities.
    const current = new Map<string, Product>();
    const taken: { product: Product; line: BatchLine; quantity: number; before: Product }[] = [];
    for (const line of lines) {
      const quantity = Math.max(0, Number(line.qty) || 0);
      const before = current.get(line.productId) ?? known.get(line.productId);
      if (!before || quantity === 0) continue;
      const product: Product = {
        ...before,
        qty: round2(before.qty + quantity),
        supplier: supplier || before.supplier || null,
        expiryDate: line.expiryDate || before.expiryDate || null,
      };
      current.set(product.id, product);
      taken.push({ product, line, quantity, before });
    }
    if (taken.length === 0) return;
    await guard.run("batch", undefined, async () => {
      const date = nowIso();
      const written = await commitOrFail(root, async (tx) => {
        const lots: Lot[] = [];
        const movements: Movement[] = [];
        for (const { product, line, quantity, before } of taken) {
          await updateProduct(product, tx);
          lots.push(
            await insertLot(
              { productId: product.id, qty: quantity, cost: before.cost, expiryDate: product.expiryDate, supplier: product.supplier, receivedAt: date },
              tx,
            ),
          );
          movements.push(
            await insertMovement(
              {
                id: newId(),
                type: "entrada",
                productId: product.id,
                qty: quantity,
                value: round2(quantity * before.cost),
                description: `Entrada em lote${supplier ? ` · ${supplier}` : ""}${validity(line.expiryDate)}`,
                date,
              },
              tx,
            ),
          );
        }
        return { lots, movements };
      });
      root.store.set((s) => ({
        products: s.products.map((p) => {
          const entered = current.get(p.id);
          return entered ? { ...p, qty: entered.qty, supplier: entered.supplier, expiryDate: entered.expiryDate } : p;
        }),
        lots: [...s.lots, ...written.lots],
        movements: [...written.movements, ...s.movements],
      }));
      if (supplier) await syncSuppliers(root, [supplier]);
      const n = current.size;
      await root.audit("entrada_lote", `${n} produto${pluralS(n)} recebido${pluralS(n)}${supplier ? ` de ${supplier}` : ""}`);
      root.notify(`Entrada em lote registrada para ${n} produto${pluralS(n)}`);
    });
  }

  /** True once the count is stored; false when it was refused (or another one is running). */
  async function saveInventory(counts: Readonly<Record<string, InventoryCount>>): Promise<boolean> {
    if (!root.requirePermission("stock")) return false;
    const known = productById(root.store.get().products);
    const counted: { product: Product; qty: number; difference: number; reason: string }[] = [];
    for (const [id, entry] of Object.entries(counts)) {
      const product = known.get(id);
      if (!product) continue;
      const value = Number(typeof entry === "object" && entry !== null ? entry.qty : entry);
      if (!Number.isFinite(value)) {
        root.notify(invalidCountText, "error");
        return false;
      }
      const reason = typeof entry === "object" && entry !== null ? String(entry.reason ?? "").trim() : "";
      const qty = Math.max(0, plainCents(value));
      counted.push({ product, qty, difference: round2(qty - (Number(product.qty) || 0)), reason });
    }
    return guard.run("inventory", false, async () => {
      const written = await commitOrFail(root, async (tx) => {
        const lots: Lot[] = [];
        const movements: Movement[] = [];
        const date = nowIso();
        for (const { product, qty, difference, reason } of counted) {
          await setProductQty(product.id, qty, tx);
          const note = `Inventário físico${reason ? ` · ${reason}` : ""}`;
          lots.push(...(await alignLotsToQuantity(product.id, qty, { cost: product.cost, supplier: product.supplier, note }, tx)));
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
        return { lots, movements };
      });
      const quantities = new Map(counted.map(({ product, qty }) => [product.id, qty]));
      root.store.set((s) => ({
        products: s.products.map((p) => (quantities.has(p.id) ? { ...p, qty: quantities.get(p.id)! } : p)),
        movements: [...written.movements, ...s.movements],
        lots: [...s.lots.filter((lot) => !quantities.has(lot.productId)), ...written.lots],
      }));
      const n = counted.length;
      await root.audit("inventario", `${n} produto${pluralS(n)} ajustado${pluralS(n)} por contagem física`);
      root.notify(`Inventário concluído: ${n} produto${pluralS(n)} ajustado${pluralS(n)}`);
      return true;
    });
  }

  async function registerLoss(loss: Loss): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const state = root.store.get();
    const product = productById(state.products).get(loss.productId);
    const lost = Number(loss.qty ?? 0);
    if (!product || !(lost > 0) || lost > product.qty) {
      root.notify(lossQuantityText, "error");
      return;
    }
    const open = (lotsByProduct(state.lots).get(product.id) ?? []).reduce((sum, lot) => sum + lot.qtyRemaining, 0);
    if (lost > open + 0.000000001) {
      root.notify(lossLotsText, "error");
      return;
    }
    const reason = String(loss.reason ?? "");
    const operator = activeOperatorOf(state);
    await guard.run(`stock:${product.id}`, undefined, async () => {
      let written: { movement: Movement; lots: Lot[] };
      try {
        written = await root.transaction(async (tx) => {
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
          await setProductQty(product.id, product.qty - lost, tx);
          const lots = (await listOpenLots(tx)).filter((lot) => lot.productId === product.id);
          return { movement, lots };
        });
      } catch (failure) {
        // The database's lots were short although memory's were not.
        root.failed(failure, failure instanceof Error && failure.message === LOTS_UNDER_REVIEW ? lossLotsText : undefined);
        throw failure;
      }
      root.store.set((s) => ({
        products: s.products.map((p) => (p.id === product.id ? { ...p, qty: product.qty - lost } : p)),
        lots: [...s.lots.filter((lot) => lot.productId !== product.id), ...written.lots],
        movements: [written.movement, ...s.movements],
      }));
      await root.audit("perda_registrada", `${productLabel(product)} · ${lost} un · ${reason}`.trim());
      root.notify("Perda registrada e estoque baixado");
      root.frame.closeDialog("loss");
    });
  }

  return { registerStockEntry, registerBatchEntry, saveInventory, registerLoss };
}
