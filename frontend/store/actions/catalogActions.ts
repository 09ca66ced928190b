// Combos and categories of the catalogue.
import { deleteCategory, insertCategory, updateCategory } from "../../data/catalog";
import { checkedCombo, deleteCombo, insertCombo, updateCombo } from "../../data/combos";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import type { Category, Combo } from "../../domain/records";
import { errorText } from "../../host/errors";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createGuard } from "./guard";

const comboFailedText = "Não foi possível salvar o combo. Seus dados não foram apagados.";
export const categoryInUseText = "Mova os produtos dessa categoria antes de excluí-la";

export function catalogActions(root: ActionRoot) {
  const guard = createGuard();

  async function saveCombo(combo: Partial<Combo>): Promise<void> {
    if (!root.requirePermission("catalog")) return;
    const editing = Boolean(combo.id);
    const given = editing ? combo : { ...combo, id: newId(), createdAt: nowIso() };
    await guard.run(`combo:${combo.id ?? "new"}`, undefined, async () => {
      let record: Combo;
      try {
        record = { ...given, ...checkedCombo(given) } as Combo;
        await root.transaction((tx) => (editing ? updateCombo(record, tx) : insertCombo(record, tx)));
      } catch (failure) {
        root.ctx.log.error("Falha ao salvar combo", failure);
        root.notify(errorText(failure, comboFailedText, { hideSqlRefusal: true }), "error");
        throw failure;
      }
      root.store.set((s) => ({
        combos: editing ? s.combos.map((c) => (c.id === record.id ? record : c)) : [...s.combos, record],
      }));
      root.notify(editing ? "Combo atualizado" : "Combo criado");
      root.frame.closeDialog("combo");
    });
  }

  async function removeCombo(comboId: string): Promise<void> {
    if (!root.requirePermission("catalog")) return;
    await guard.run(`combo:${comboId}`, undefined, async () => {
      await commitOrFail(root, (tx) => deleteCombo(comboId, tx));
      root.store.set((s) => ({ combos: s.combos.filter((c) => c.id !== comboId) }));
      root.notify("Combo removido");
    });
  }

  async function saveCategory(category: Partial<Category>): Promise<void> {
    if (!root.requirePermission("catalog")) return;
    const editing = Boolean(category.id);
    const record = (editing ? category : { ...category, id: newId() }) as Category;
    await guard.run(`category:${category.id ?? "new"}`, undefined, async () => {
      await commitOrFail(root, (tx) => (editing ? updateCategory(record, tx) : insertCategory(record, tx)));
      root.store.set((s) => ({
        categories: editing
          ? s.categories.map((c) => (c.id === record.id ? { ...c, ...record } : c))
          : [...s.categories, record],
      }));
      root.notify(editing ? "Categoria atualizada" : "Categoria criada");
      root.frame.closeDialog("category");
    });
  }

  async function removeCategory(categoryId: string): Promise<void> {
    if (!root.requirePermission("catalog")) return;
    if (root.store.get().products.some((p) => p.categoryId === categoryId)) {
      root.notify(categoryInUseText, "error");
      return;
    }
    await guard.run(`category:${categoryId}`, undefined, async () => {
      await commitOrFail(root, (tx) => deleteCategory(categoryId, tx));
      root.store.set((s) => ({ categories: s.categories.filter((c) => c.id !== categoryId) }));
      root.notify("Categoria removida");
    });
  }

  return { saveCombo, removeCombo, saveCategory, removeCategory };
}
