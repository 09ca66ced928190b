// Monthly sales goals, one per month.
import { handleOf, type Db } from "./db";
import { randomUuid } from "../domain/ids";
import { mapSalesGoal } from "./mappers";
import type { SalesGoal } from "../domain/records";

export async function listSalesGoals(db?: Db): Promise<SalesGoal[]> {
  return (await (await handleOf(db)).select("SELECT * FROM sales_goals")).map(mapSalesGoal);
}

/** Sets the month's target; a month that has a goal keeps its row and id. */
export async function upsertSalesGoal(yearMonth: string, target: number, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO sales_goals (id, year_month, target) VALUES ($1, $2, $3)
     ON CONFLICT (year_month) DO UPDATE SET target = excluded.target`,
    [randomUuid(), yearMonth, target],
  );
}

export async function deleteSalesGoal(yearMonth: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM sales_goals WHERE year_month = $1", [yearMonth]);
}
