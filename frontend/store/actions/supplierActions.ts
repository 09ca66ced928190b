// The supplier register ("central de fornecedores"). Products and bills name
// their supplier as text; removing a supplier leaves those names alone.
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import type { Supplier } from "../../domain/records";
import { deleteSupplier, insertSupplier, SUPPLIER_NAME_REQUIRED, updateSupplier } from "../../data/suppliers";
import { errorText } from "../../host/errors";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createGuard } from "./guard";

const supplierFailedText = "Não foi possível salvar o fornecedor.";

/** Trimmed and lower-cased in pt-BR, accents kept: how a product's or bill's supplier text names a supplier. */
const supplierKey = (name: unknown) => String(name ?? "").trim().toLocaleLowerCase("pt-BR");

const byName = (a: Supplier, b: Supplier) => a.name.localeCompare(b.name, "pt-BR");

export function supplierActions(root: ActionRoot) {
  const guard = createGuard();

  /** Saves a new supplier (no id) or the edited one; `id` is the form's edited id, else the supplier's own. */
  async function saveSupplier(supplier: Partial<Supplier>, id: string | null = supplier.id ?? null): Promise<void> {
    if (!root.requirePermission("suppliers")) return;
    if (String(supplier.name ?? "").trim() === "") {
      root.notify(SUPPLIER_NAME_REQUIRED, "error");
      throw new Error(SUPPLIER_NAME_REQUIRED);
    }
    await guard.run(id ?? "new", undefined, async () => {
      const now = nowIso();
      let record: Supplier;
      try {
        record = await root.transaction((tx) =>
          id
            ? updateSupplier({ ...supplier, id, updatedAt: now }, tx)
            : insertSupplier({ ...supplier, id: newId(), createdAt: now, updatedAt: now }, tx),
        );
      } catch (failure) {
        root.ctx.log.error(supplierFailedText, failure);
        root.notify(errorText(failure, supplierFailedText, { hideSqlRefusal: true }), "error");
        throw failure;
      }
      root.store.set((s) => ({
        suppliers: id ? s.suppliers.map((x) => (x.id === id ? record : x)) : [...s.suppliers, record].sort(byName),
      }));
      if (id) {
        await root.audit("fornecedor_atualizado", `Fornecedor ${record.name} atualizado`);
        root.notify("Fornecedor atualizado");
      } else {
        await root.audit("fornecedor_criado", `Fornecedor ${record.name} cadastrado`);
        root.notify("Fornecedor cadastrado");
      }
      root.frame.closeDialog("supplier");
    });
  }

  async function removeSupplier(supplier: Supplier): Promise<void> {
    if (!root.requirePermission("suppliers")) return;
    await guard.run(supplier.id, undefined, async () => {
      await root.ctx.secondBatch();
      const s = root.store.get();
      const key = supplierKey(supplier.name);
      const named = [...s.products, ...s.bills].some((x) => x.supplier != null && supplierKey(x.supplier) === key);
      const question = named
        ? `O fornecedor ${supplier.name} já aparece em produtos ou contas. Remover a central não apagará esses dados, mas a referência ficará somente como histórico. Continuar?`
        : `Remover o fornecedor ${supplier.name}?`;
      if (!(await root.confirm(question))) return;
      await commitOrFail(root, (tx) => deleteSupplier(supplier.id, tx));
      root.store.set((state) => ({ suppliers: state.suppliers.filter((x) => x.id !== supplier.id) }));
      await root.audit("fornecedor_removido", `Fornecedor ${supplier.name} removido da central`);
      root.notify("Fornecedor removido da central. Nenhum produto ou conta foi alterado.");
    });
  }

  return { saveSupplier, removeSupplier };
}
