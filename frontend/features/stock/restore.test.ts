// A whole restore as the settings screen runs it, against the real host and
// its SQL bridge: export, change, restore, restart.
import { join } from "node:path";
import { expect, it } from "vitest";
import { invoke } from "../../host/invoke";
import { SqlDatabase } from "../../host/sql";
import { exportBackupDialog, restoreBackupDialog } from "../../host/files";
import { useHostWithDialogs } from "../../testing/hostWithDialogs";

const host = useHostWithDialogs("quintavo-restore-");

async function addCategory(db: SqlDatabase, name: string) {
  await db.execute("INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, 'x', 'y')", [`teste-${name}`, name]);
}

async function testCategories(db: SqlDatabase): Promise<string[]> {
  const rows = await db.select<{ name: string }>("SELECT name FROM categories WHERE id LIKE 'teste-%' ORDER BY name");
  return rows.map((r) => r.name);
}

it("restores the exported backup for the next start", async () => {
  const db = await SqlDatabase.load("sqlite:quintavo.db");
  await addCategory(db, "A");
  const backup = join(host.scratch, "Quintavo-backup-2024-03-01.db");
  host.dialogsAnswer(backup, backup);
  expect(await exportBackupDialog()).toBe(backup);
  await addCategory(db, "B");

  expect(await restoreBackupDialog()).toBe(backup);
  await expect(testCategories(db)).rejects.toMatchObject({ command: "shell:sql.select", message: "Banco de dados em restauração; reinicie o Quintavo" });

  await invoke("shell:process.restart");
  let again: SqlDatabase | null = null;
  for (let attempt = 0; attempt < 100 && !again; attempt++) {
    await new Promise((ok) => setTimeout(ok, 100));
    again = await SqlDatabase.load("sqlite:quintavo.db").catch(() => null);
  }
  expect(again).not.toBeNull();
  expect(await testCategories(again!)).toEqual(["A"]);
});
