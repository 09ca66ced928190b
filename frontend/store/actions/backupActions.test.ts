import { existsSync, mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { getDb } from "../../data/db";
import { countCalls } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { restartApp } from "../../host/app";
import { SqlDatabase } from "../../host/sql";
import { useHostWithDialogs } from "../../testing/hostWithDialogs";
import { actionsFor, type ActionHarness } from "../../testing/actionHarness";
import { MemoryStorage } from "../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../testing/rootHarness";
import { restartFailedText, restoreQuestion, type backupActions } from "./backupActions";

const host = useHostWithDialogs("quintavo-backup-actions-");
let root: TestRoot;
let harness: ActionHarness;
let actions: ReturnType<typeof backupActions>;
let restarts = 0;
let restartRefusal: string | null = null;
let dueChecks = 0;

beforeAll(async () => {
  root = await startRoot(new MemoryStorage(), {
    data: { seedIfEmpty: async () => undefined },
    backups: { autoBackupIfDue: async () => (dueChecks++, false), backupToCloudFolder: async () => null },
  });
  harness = actionsFor(root, {
    restartApp: async () => {
      restarts += 1;
      if (restartRefusal) throw restartRefusal;
      await restartApp();
    },
  });
  actions = harness.actions as unknown as ReturnType<typeof backupActions>;
});
afterAll(() => root.detach());

function fresh() {
  root.toasts.length = 0;
  root.logged.length = 0;
}

async function addCategory(name: string) {
  await (await getDb()).execute("INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, 'x', 'y')", [`teste-${name}`, name]);
}

async function testCategories(): Promise<string[]> {
  const rows = await (await getDb()).select<{ name: string }>("SELECT name FROM categories WHERE id LIKE 'teste-%' ORDER BY name");
  return rows.map((r) => r.name);
}

/** Adds `kept`, exports a backup through the action, then adds `lost`; the backup stays queued as the restore's dialog answer. */
async function backupBetween(kept: string, lost: string): Promise<void> {
  await addCategory(kept);
  const backup = join(host.scratch, `ate-${kept}.db`);
  host.dialogsAnswer(backup, backup);
  await actions.exportBackup();
  await addCategory(lost);
}

/** Waits for the restarted host and loads the database again (which the restarted bridge needs). */
async function afterRestart(): Promise<void> {
  for (let attempt = 0; attempt < 100; attempt++) {
    await new Promise((ok) => setTimeout(ok, 100));
    if (await SqlDatabase.load("sqlite:quintavo.db").then(() => true, () => false)) return;
  }
  throw new Error("o Quintavo não voltou depois de reiniciar");
}

describe("the manual backup and the cloud folder", () => {
  it("saves the copy where the dialog says, nothing when it is closed, and says when the host refuses", async () => {
    fresh();
    const copy = join(host.scratch, "copia.db");
    host.dialogsAnswer(copy);
    await actions.exportBackup();
    expect(existsSync(copy)).toBe(true);
    host.dialogsAnswer(null);
    await actions.exportBackup();
    host.dialogsAnswer(join(host.scratch, "copia.txt"));
    await actions.exportBackup();
    expect(root.toasts).toEqual(["Backup salvo com sucesso", "Não foi possível salvar o backup"]);
    expect(root.logged).toEqual([
      ["error", "Não foi possível salvar o backup", expect.objectContaining({ command: "export_backup", message: "Extensão de arquivo não permitida (esperado: .db)" })],
    ]);
  });

  it("asks for a folder first, keeps the one chosen, copies into it, and says when the folder is gone", async () => {
    fresh();
    await actions.runCloudBackup();
    const folder = join(host.scratch, "nuvem");
    mkdirSync(folder);
    host.dialogsAnswer(folder);
    await actions.chooseCloudBackupFolder();
    expect(root.store.get().cloudBackupFolder).toBe(folder);
    host.dialogsAnswer(null);
    await actions.chooseCloudBackupFolder();
    expect(root.store.get().cloudBackupFolder).toBe(folder);
    await actions.runCloudBackup();
    expect(readdirSync(folder)).toEqual([expect.stringMatching(/^Quintavo-nuvem-\d+\.db$/)]);
    rmSync(folder, { recursive: true });
    await actions.runCloudBackup();
    expect(root.toasts).toEqual([
      "Escolha primeiro uma pasta sincronizada",
      "Pasta de backup em nuvem definida",
      "Cópia enviada para a pasta sincronizada",
      "Não foi possível copiar o backup para a pasta",
    ]);
  });

  it("refuses every backup action to an operator without settings, before any dialog", async () => {
    const db = await getDb();
    await db.execute("INSERT INTO operators (id, name, pin, created_at, role, permissions_json) VALUES ('dona', 'Dona', '1', 'x', 'admin', '[]'), ('caio', 'Caio', '2', 'x', 'seller', '[]')");
    root.store.set({ operators: [{ id: "dona", isOwner: false, role: "admin" } as never, { id: "caio", name: "Caio", role: "seller", permissions: [] } as never], activeOperatorId: "caio" });
    fresh();
    const dialogs = await countCalls("shell:dialog.save", () =>
      countCalls("shell:dialog.open", async () => {
        for (const action of [actions.exportBackup, actions.chooseCloudBackupFolder, actions.runCloudBackup, actions.restoreBackup]) await action();
      }),
    );
    expect(dialogs.calls + (dialogs.value?.calls ?? -1)).toBe(0);
    expect(harness.questions).toEqual([]);
    expect(root.toasts).toEqual(Array(4).fill("Este operador não tem permissão para essa ação."));
    await db.execute("DELETE FROM operators");
    root.store.set({ operators: [], activeOperatorId: "" });
  });
});

describe("restoring a backup", () => {
  it.each([
    { when: "the question is declined", answer: false, dialogs: [] },
    { when: "the file dialog is closed", answer: true, dialogs: [null] },
  ])("changes nothing when $when", async ({ answer, dialogs }) => {
    fresh();
    harness.questions.length = 0;
    harness.answer(answer);
    host.dialogsAnswer(...dialogs);
    const { calls } = await countCalls("import_backup", () => actions.restoreBackup());
    expect(calls).toBe(0);
    expect(harness.questions).toEqual([restoreQuestion]);
    expect(root.toasts).toEqual([]);
    expect(restarts).toBe(0);
    harness.answer(true);
  });

  it("shows the host's refusal of a text file renamed .db, with every row unchanged", async () => {
    fresh();
    const renamed = join(host.scratch, "notas.db");
    writeFileSync(renamed, "lista de compras\n");
    const before = await snapshot(await getDb());
    host.dialogsAnswer(renamed);
    await actions.restoreBackup();
    expect(root.toasts).toEqual(["Este arquivo não é um backup válido do Quintavo"]);
    expect(await snapshot(await getDb())).toEqual(before);
    expect(restarts).toBe(0);
  });

  it("after a failed restart stops the background work and says only that the program must be reopened", async () => {
    fresh();
    await backupBetween("A", "B");
    restartRefusal = "Falha ao reiniciar";
    await actions.restoreBackup();
    restartRefusal = null;
    expect(restarts).toBe(1);
    expect(root.toasts).toEqual(["Backup salvo com sucesso", "Backup restaurado — reiniciando o app...", restartFailedText]);
    expect(root.store.get().toast).toMatchObject({ msg: restartFailedText, type: "error" });
    // The due backup no longer follows the cloud folder.
    const checks = dueChecks;
    root.store.set({ cloudBackupFolder: join(host.scratch, "outra") });
    expect(dueChecks).toBe(checks);

    await restartApp();
    await afterRestart();
    expect(await testCategories()).toEqual(["A"]);
  });

  it("restarts once after a restore, and the backup's rows are read back", async () => {
    fresh();
    await backupBetween("C", "D");
    const before = restarts;
    await actions.restoreBackup();
    expect(restarts - before).toBe(1);
    expect(root.toasts).toEqual(["Backup salvo com sucesso", "Backup restaurado — reiniciando o app..."]);
    await afterRestart();
    expect(await testCategories()).toEqual(["A", "C"]);
  });
});
