// Expenses: movements of type "despesa", entered by hand or left by a paid bill.
import { amountRefusal, dateRefusal } from "../../domain/bounds";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { formatCurrency } from "../../domain/money";
import { deleteMovements, insertMovement, updateExpense } from "../../data/movements";
import { emptyMovement, type Movement } from "../../domain/records";
import { activeOperatorOf } from "../state";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, refusedWith } from "./commit";
import { createGuard } from "./guard";

export interface ExpenseForm {
  categoria: string;
  description?: string | null;
  value: number | string;
  /** An instant; the form sends the chosen day at 12:00 local time. */
  date?: string | null;
  costCenter?: string | null;
  receiptName?: string | null;
}

/** An expense movement as it is stored and read back; the other fields stay empty. */
export function expenseMovement(fields: {
  categoria: string | null;
  description: string | null;
  value: number;
  date: string;
  costCenter?: string | null;
  receiptName?: string | null;
  operatorName?: string | null;
}): Movement {
  return emptyMovement({
    id: newId(),
    type: "despesa",
    value: fields.value,
    categoria: fields.categoria || null,
    description: fields.description || null,
    date: fields.date,
    operatorName: fields.operatorName || null,
    costCenter: fields.costCenter || null,
    receiptName: fields.receiptName || null,
  });
}

/** What the audit names an expense by: its description, else its category, else "Despesa". */
function labelOf(expense: { description?: string | null; categoria?: string | null }): string {
  return expense.description || expense.categoria || "Despesa";
}

export function expenseActions(root: ActionRoot) {
  const { store } = root;
  const guard = createGuard();

  /** The value's or the typed date's refusal, shown; true when refused. */
  const refused = (value: number, date: string | null | undefined) =>
    refusedWith(root, amountRefusal(value) ?? (date ? dateRefusal(date) : null));

  async function createExpense(form: ExpenseForm): Promise<void> {
    if (!root.requirePermission("financial")) return;
    const value = Number(form.value);
    if (!(value > 0) || refused(value, form.date)) return;
    await guard.run("create", undefined, async () => {
      const expense = expenseMovement({
        categoria: form.categoria,
        description: form.description ?? null,
        value,
        date: form.date || nowIso(),
        costCenter: form.costCenter,
        receiptName: form.receiptName,
        operatorName: activeOperatorOf(store.get())?.name,
      });
      await commitOrFail(root, (tx) => insertMovement(expense, tx));
      store.set((s) => ({ movements: [expense, ...s.movements] }));
      await root.audit("despesa_criada", `${labelOf(expense)} · ${formatCurrency(value)}`);
      root.notify("Despesa lançada");
      root.frame.closeDialog("expense");
    });
  }

  async function editExpense(expenseId: string, form: ExpenseForm): Promise<void> {
    if (!root.requirePermission("financial")) return;
    const value = Number(form.value);
    if (!(value > 0) || refused(value, form.date)) return;
    await guard.run(`expense:${expenseId}`, undefined, async () => {
      const stored = store.get().movements.find((m) => m.id === expenseId);
      if (stored && stored.type !== "despesa") return;
      const fields = {
        categoria: form.categoria,
        description: form.description || null,
        value,
        date: form.date || stored?.date || nowIso(),
        costCenter: form.costCenter || null,
        receiptName: form.receiptName || null,
      };
      await commitOrFail(root, (tx) => updateExpense(expenseId, fields, tx));
      store.set((s) => ({ movements: s.movements.map((m) => (m.id === expenseId ? { ...m, ...fields } : m)) }));
      await root.audit("despesa_atualizada", `${labelOf(fields)} atualizada · ${formatCurrency(value)}`);
      root.notify("Despesa atualizada");
      root.frame.closeDialog("expense");
    });
  }

  async function removeExpense(expenseId: string): Promise<void> {
    if (!root.requirePermission("financial")) return;
    await guard.run(`expense:${expenseId}`, undefined, async () => {
      const expense = store.get().movements.find((m) => m.id === expenseId);
      // A sale line or a stock movement is never removed from here.
      if (expense && expense.type !== "despesa") return;
      await commitOrFail(root, (tx) => deleteMovements([expenseId], tx));
      store.set((s) => ({ movements: s.movements.filter((m) => m.id !== expenseId) }));
      await root.audit(
        "despesa_removida",
        expense ? `${expense.description || "Despesa"} removida · ${formatCurrency(expense.value)}` : "Despesa removida",
      );
      root.notify("Despesa removida");
    });
  }

  return { createExpense, editExpense, removeExpense };
}
