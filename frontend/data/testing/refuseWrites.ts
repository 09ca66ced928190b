// A trigger that makes chosen writes fail, for checking that an action writes all or nothing.
import { fixture } from "../../testing/fixture";

/** Makes the writes to `table` that match `when` (an SQL condition on NEW, or OLD for a delete) fail; answers the removal. */
export async function refuseWrites(
  table: string,
  when = "1",
  event: "INSERT" | "UPDATE" | "DELETE" = "INSERT",
): Promise<() => Promise<void>> {
  const name = `refuse_${table}_${event.toLowerCase()}`;
  await fixture(
    `CREATE TRIGGER ${name} BEFORE ${event} ON ${table} WHEN ${when}
     BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
  );
  return async () => void (await fixture(`DROP TRIGGER ${name}`));
}
