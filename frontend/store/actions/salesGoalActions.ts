// The monthly sales goal: saved or removed for one month.
import { deleteSalesGoal, upsertSalesGoal } from "../../data/goals";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { createGuard } from "./guard";

export function salesGoalActions(root: ActionRoot) {
  const guard = createGuard();

  return {
    /** A month's target in reais; saving again replaces it. A target not above 0 writes nothing. */
    saveSalesGoal: (month: string, target: number) =>
      guard.run(`goal:${month}`, undefined, async () => {
        if (!root.requirePermission("dashboard")) return;
        if (!(Number.isFinite(target) && target > 0)) return;
        await root.ctx.secondBatch();
        await commitOrFail(root, (tx) => upsertSalesGoal(month, target, tx));
        root.store.set((s) => ({
          salesGoals: [...s.salesGoals.filter((g) => g.yearMonth !== month), { id: month, yearMonth: month, target }],
        }));
        root.notify("Meta salva");
        root.frame.closeDialog("salesGoal");
      }),

    removeSalesGoal: (month: string) =>
      guard.run(`goal:${month}`, undefined, async () => {
        if (!root.requirePermission("dashboard")) return;
        await root.ctx.secondBatch();
        await commitOrFail(root, (tx) => deleteSalesGoal(month, tx));
        root.store.set((s) => ({ salesGoals: s.salesGoals.filter((g) => g.yearMonth !== month) }));
        root.notify("Meta removida");
        root.frame.closeDialog("salesGoal");
      }),
  };
}
