import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { useHost } from "../shell/transport";
import { startHost, type RunningHost } from "../testing/host";
import {
  autoBackupIfDue,
  backupFileName,
  backupToCloudFolder,
  chooseBackupFolder,
  exportBackupDialog,
  getAppInfo,
  restoreBackupDialog,
  runAutoBackup,
  saveCsvFile,
} from "./files";

let host: RunningHost;
let scratch: string;
let queue: string;

/** The answers the host's dialogs give, in order (loopback runs only). */
function dialogsAnswer(...answers: unknown[]) {
  writeFileSync(queue, JSON.stringify(answers));
}

beforeAll(async () => {
  scratch = mkdtempSync(join(tmpdir(), "quintavo-files-"));
  queue = join(scratch, "dialogs.json");
  host = await startHost({ QUINTAVO_DIALOG_QUEUE: queue, QUINTAVO_DATA_DIR: join(scratch, "dados") });
  useHost(host.url);
});

afterAll(async () => {
  useHost(null);
  await host?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

describe("file wrappers over the real host", () => {
  it("names the manual backup after the UTC date", () => {
    expect(backupFileName(new Date("2024-02-29T22:30:00-03:00"))).toBe("Quintavo-backup-2024-03-01.db");
    expect(backupFileName(new Date("2024-03-01T20:59:59-03:00"))).toBe("Quintavo-backup-2024-03-01.db");
  });

  it("rejects with the host's text while there is no database", async () => {
    await expect(autoBackupIfDue()).rejects.toBe("No such file or directory");
    await expect(runAutoBackup()).rejects.toBe("No such file or directory");
    const info = await getAppInfo();
    expect(Object.keys(info)).toEqual(["dataDir", "lastAutoBackupMs", "autoBackupCount"]);
    expect(info).toEqual({ dataDir: join(scratch, "dados"), lastAutoBackupMs: null, autoBackupCount: 0 });
  });

  it("makes automatic copies and reports them", async () => {
    mkdirSync(join(scratch, "dados"), { recursive: true });
    writeFileSync(join(scratch, "dados", "quintavo.db"), "");
    expect(await autoBackupIfDue()).toBe(true);
    expect(await autoBackupIfDue()).toBe(false);
    expect(await runAutoBackup()).toBeUndefined();
    const info = await getAppInfo();
    expect(info.autoBackupCount).toBe(2);
    expect(typeof info.lastAutoBackupMs).toBe("number");
    expect(Math.abs(Date.now() - (info.lastAutoBackupMs ?? 0))).toBeLessThan(60_000);
  });

  it("exports the backup to the path the save dialog gives", async () => {
    const dest = join(scratch, "Quintavo-backup-2024-03-01.db");
    dialogsAnswer(dest);
    expect(await exportBackupDialog()).toBe(dest);
    expect(existsSync(dest)).toBe(true);

    dialogsAnswer(null);
    expect(await exportBackupDialog()).toBeNull();

    dialogsAnswer(join(scratch, "backup.txt"));
    await expect(exportBackupDialog()).rejects.toBe("Extensão de arquivo não permitida (esperado: .db)");
    expect(existsSync(join(scratch, "backup.txt"))).toBe(false);
  });

  it("saves a spreadsheet with a byte-order mark", async () => {
    const dest = join(scratch, "estoque-quintavo.csv");
    dialogsAnswer(dest);
    expect(await saveCsvFile("id;nome\r\n1;Água\r\n", "estoque-quintavo.csv")).toBe(dest);
    const bytes = readFileSync(dest);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.subarray(3).toString("utf8")).toBe("id;nome\r\n1;Água\r\n");

    dialogsAnswer(null);
    expect(await saveCsvFile("x", "a.csv")).toBeNull();
    dialogsAnswer(join(scratch, "sem-pasta", "a.csv"));
    await expect(saveCsvFile("x", "a.csv")).rejects.toBe("No such file or directory");
  });

  it("chooses one cloud folder and copies into it", async () => {
    const cloud = join(scratch, "nuvem");
    mkdirSync(cloud);
    dialogsAnswer(cloud, null, [cloud, scratch]);
    expect(await chooseBackupFolder()).toBe(cloud);
    expect(await chooseBackupFolder()).toBeNull();
    expect(await chooseBackupFolder()).toBeNull();

    expect(await backupToCloudFolder("")).toBeNull();
    expect(await backupToCloudFolder(null)).toBeNull();
    expect(readdirSync(cloud)).toEqual([]);
    const copy = await backupToCloudFolder(cloud);
    expect(copy).toMatch(new RegExp(`^${cloud}/Quintavo-nuvem-\\d{13}\\.db$`));
    expect(readdirSync(cloud)).toHaveLength(1);
    await expect(backupToCloudFolder(join(scratch, "nao-existe"))).rejects.toBe(
      "Escolha uma pasta existente para o backup em nuvem",
    );
  });

  it("restores nothing when cancelled or when the file is not a backup", async () => {
    dialogsAnswer(null);
    expect(await restoreBackupDialog()).toBeNull();
    const fake = join(scratch, "planilha.db");
    writeFileSync(fake, "id;nome\r\n1;Cerveja\r\n");
    dialogsAnswer(fake);
    await expect(restoreBackupDialog()).rejects.toBe("Este arquivo não é um backup válido do Quintavo");
    expect(readFileSync(join(scratch, "dados", "quintavo.db")).length).toBe(0);
  });
});
