// The cash screen's stored choices besides the denominations: compact mode and the shift goal.
import { readText } from "../../../host/storage";

export const cashCompactKey = "quintavo-cash-compact";
export const cashShiftGoalKey = "quintavo-cash-shift-goal";

type Reader = Pick<Storage, "getItem">;

export function loadCashCompact(storage: Reader = localStorage): boolean {
  return readText(storage, cashCompactKey) === "true";
}

/** The goal in reais; 0 (no goal) when missing, unreadable or below 0. */
export function loadShiftGoal(storage: Reader = localStorage): number {
  const value = Number(readText(storage, cashShiftGoalKey) ?? "");
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** The goal as it is stored: max(0, value) as number text. */
export function shiftGoalText(value: number): string {
  return String(Number.isFinite(value) ? Math.max(0, value) : 0);
}

export interface ShiftGoalProgress {
  remaining: number;
  /** Percent, at most 100. */
  progress: number;
}

export function shiftGoalProgress(goal: number, shiftTotal: number): ShiftGoalProgress | null {
  if (!(goal > 0)) return null;
  return { remaining: Math.max(0, goal - shiftTotal), progress: Math.min(100, (shiftTotal / goal) * 100) };
}
