// The supplier list follows the names typed on products and bills: each new
// name becomes a supplier, then the list is read again. Never fails its caller.
import type { ActionRoot } from "./actionRoot";

export const supplierSyncFailedText = "Não foi possível sincronizar fornecedores";

export async function syncSuppliers(root: Pick<ActionRoot, "ctx" | "store">, names: readonly unknown[]): Promise<void> {
  if (!names.some((name) => String(name ?? "").trim() !== "")) return;
  try {
    // The start-up run sets the list once after its second batch; read after it, never before.
    await root.ctx.secondBatch();
    await root.ctx.data.syncSupplierNames(names);
    const suppliers = await root.ctx.data.listSuppliers();
    root.store.set({ suppliers });
  } catch (failure) {
    root.ctx.log.warn(supplierSyncFailedText, failure);
  }
}
