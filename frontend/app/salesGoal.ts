// This month's sales goal as the goal dialog and the dashboard read it: from
// the stored goals, so it never waits for the older history.
import { monthKey } from "../domain/dates";
import type { Shop } from "./shop";

/** The month the sales goal acts on: the clock's. */
export const goalMonth = (): string => monthKey(new Date());

/** The goal stored for this month, 0 without one. */
export const monthGoal = ({ derived }: Pick<Shop, "derived">): number => derived.goalsByMonth.get(goalMonth()) ?? 0;
