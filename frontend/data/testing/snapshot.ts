// Every table's rows, for checking that a failed action left the database as it was.
import type { Db } from "../db";

export type Snapshot = Record<string, unknown[]>;

export async function snapshot(db: Db): Promise<Snapshot> {
  const tables = await db.select<{ name: string; sql: string }>(
    "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
  );
  const dump: Snapshot = {};
  for (const { name, sql } of tables) {
    // A table without rowids (the summaries) is ordered by its key.
    const key = /WITHOUT\s+ROWID/i.test(sql)
      ? (await db.select<{ name: string }>("SELECT name FROM pragma_table_info($1) WHERE pk > 0 ORDER BY pk", [name])).map((c) => `"${c.name}"`).join(", ")
      : "rowid";
    dump[name] = await db.select(`SELECT * FROM "${name}" ORDER BY ${key}`);
  }
  return dump;
}
