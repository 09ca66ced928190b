import { afterAll, beforeAll, expect, it } from "vitest";
import { insertOperator } from "../../data/operators";
import { countCalls, useFreshDb } from "../../data/testing/freshDb";
import { actionsFor, type ActionHarness } from "../../testing/actionHarness";
import { MemoryStorage } from "../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../testing/rootHarness";
import type { salesGoalActions } from "./salesGoalActions";

const fresh = useFreshDb();
let root: TestRoot;
let harness: ActionHarness;
let actions: ReturnType<typeof salesGoalActions>;

beforeAll(async () => {
  root = await startRoot(new MemoryStorage(), { data: { seedIfEmpty: async () => undefined } });
  harness = actionsFor(root);
  actions = harness.actions as unknown as ReturnType<typeof salesGoalActions>;
});
afterAll(() => root.detach());

const goals = () => fresh.rows("SELECT year_month, target FROM sales_goals ORDER BY year_month");

it("keeps one goal per month with the last target, removes it, and closes the dialog each time", async () => {
  await fresh.db.execute("INSERT INTO sales_goals (id, year_month, target) VALUES ('g', '2026-02', 9000)");
  root.store.set({ salesGoals: [{ id: "g", yearMonth: "2026-02", target: 9000 }] });
  await actions.saveSalesGoal("2026-03", 15000);
  await actions.saveSalesGoal("2026-03", 18000.5);
  expect(await goals()).toEqual([
    { year_month: "2026-02", target: 9000 },
    { year_month: "2026-03", target: 18000.5 },
  ]);
  expect(root.store.get().salesGoals).toEqual([
    { id: "g", yearMonth: "2026-02", target: 9000 },
    { id: "2026-03", yearMonth: "2026-03", target: 18000.5 },
  ]);
  await actions.removeSalesGoal("2026-03");
  expect(await goals()).toEqual([{ year_month: "2026-02", target: 9000 }]);
  expect(root.store.get().salesGoals.map((g) => g.yearMonth)).toEqual(["2026-02"]);
  expect(root.toasts).toEqual(["Meta salva", "Meta salva", "Meta removida"]);
  expect(harness.frameCalls).toEqual(Array(3).fill(["closeDialog", "salesGoal"]));
});

it("writes once for a double press, and nothing for a target not above 0", async () => {
  const { calls } = await countCalls("shell:sql.execute", () =>
    Promise.all([actions.saveSalesGoal("2026-04", 100), actions.saveSalesGoal("2026-04", 100)]),
  );
  expect(calls).toBe(1);
  for (const target of [0, -5, Number.NaN]) await actions.saveSalesGoal("2026-05", target);
  expect(await fresh.count("sales_goals", "year_month = '2026-05'")).toBe(0);
});

it("refuses an operator without the dashboard", async () => {
  await insertOperator({ id: "caixa", name: "Caixa", pin: "1234", createdAt: "2026-01-01T00:00:00.000Z", role: "seller", permissions: ["sales"] });
  root.store.set((s) => ({ operators: [...s.operators, { id: "caixa", name: "Caixa", role: "seller", permissions: ["sales"] } as never], activeOperatorId: "caixa" }));
  root.toasts.length = 0;
  await actions.saveSalesGoal("2026-06", 100);
  await actions.removeSalesGoal("2026-02");
  expect(await goals()).toEqual([
    { year_month: "2026-02", target: 9000 },
    { year_month: "2026-04", target: 100 },
  ]);
  expect(root.toasts).toEqual(Array(2).fill("Este operador não tem permissão para essa ação."));
});
