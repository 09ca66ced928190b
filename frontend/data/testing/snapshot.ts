// Every table's rows, for checking that a failed action left the database as it was.
import type { Db } from "../db";

export type Snapshot = Record<string, unknown[]>;

export async function snapshot(db: Db): Promise<Snapshot> {
  const tables = await db.select<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
  );
  const dump: Snapshot = {};
  for (const { name } of tables) dump[name] = await db.select(`SELECT * FROM "${name}" ORDER BY rowid`);
  return dump;
}
