// The root's supplier list follows the names used on products, bills and
// entries: each new name becomes a supplier. Runs after an action's commit and
// never fails it.
import type { ActionRoot } from "./actionRoot";

export const supplierSyncFailedText = "Não foi possível sincronizar fornecedores";

/** Creates a supplier for each name not yet known, then reloads the list; failures only reach the console. */
export async function syncSuppliers(root: Pick<ActionRoot, "ctx" | "store">, names: readonly unknown[]): Promise<void> {
  const given = names.filter((name) => String(name ?? "").trim() !== "");
  if (given.length === 0) return;
  try {
    await root.ctx.data.syncSupplierNames(given);
    const suppliers = await root.ctx.data.listSuppliers();
    root.store.set({ suppliers });
  } catch (failure) {
    root.ctx.log.error(supplierSyncFailedText, failure);
  }
}
