import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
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
  savePdfFile,
} from "./files";
import { useHostWithDialogs } from "../testing/hostWithDialogs";

const host = useHostWithDialogs("quintavo-files-");
const dialogsAnswer = (...answers: unknown[]) => host.dialogsAnswer(...answers);

describe("file wrappers over the real host", () => {
  it("names the manual backup after the UTC date", () => {
    expect(backupFileName(new Date("2024-02-29T22:30:00-03:00"))).toBe("Quintavo-backup-2024-03-01.db");
    expect(backupFileName(new Date("2024-03-01T20:59:59-03:00"))).toBe("Quintavo-backup-2024-03-01.db");
  });

  it("rejects with the host's text while there is no database", async () => {
    const missing = `Arquivo não encontrado: ${join(host.dataDir, "quintavo.db")}`;
    await expect(autoBackupIfDue()).rejects.toMatchObject({ command: "auto_backup_if_due", message: missing });
    await expect(runAutoBackup()).rejects.toMatchObject({ command: "auto_backup", message: missing });
    const info = await getAppInfo();
    expect(Object.keys(info)).toEqual(["dataDir", "lastAutoBackupMs", "autoBackupCount"]);
    expect(info).toEqual({ dataDir: host.dataDir, lastAutoBackupMs: null, autoBackupCount: 0 });
  });

  it("makes automatic copies and reports them", async () => {
    mkdirSync(host.dataDir, { recursive: true });
    writeFileSync(join(host.dataDir, "quintavo.db"), "");
    expect(await autoBackupIfDue()).toBe(true);
    expect(await autoBackupIfDue()).toBe(false);
    expect(await runAutoBackup()).toBeUndefined();
    const info = await getAppInfo();
    expect(info.autoBackupCount).toBe(2);
    expect(typeof info.lastAutoBackupMs).toBe("number");
    expect(Math.abs(Date.now() - (info.lastAutoBackupMs ?? 0))).toBeLessThan(60_000);
  });

  it("exports the backup to the path the save dialog gives", async () => {
    const dest = join(host.scratch, "Quintavo-backup-2024-03-01.db");
    dialogsAnswer(dest);
    expect(await exportBackupDialog()).toBe(dest);
    expect(existsSync(dest)).toBe(true);

    dialogsAnswer(null);
    expect(await exportBackupDialog()).toBeNull();

    dialogsAnswer(join(host.scratch, "backup.txt"));
    await expect(exportBackupDialog()).rejects.toMatchObject({ command: "export_backup", message: "Extensão de arquivo não permitida (esperado: .db)" });
    expect(existsSync(join(host.scratch, "backup.txt"))).toBe(false);
  });

  it("saves a spreadsheet with a byte-order mark", async () => {
    const dest = join(host.scratch, "estoque-quintavo.csv");
    dialogsAnswer(dest);
    expect(await saveCsvFile("id;nome\r\n1;Água\r\n", "estoque-quintavo.csv")).toBe(dest);
    const bytes = readFileSync(dest);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.subarray(3).toString("utf8")).toBe("id;nome\r\n1;Água\r\n");

    dialogsAnswer(null);
    expect(await saveCsvFile("x", "a.csv")).toBeNull();
    dialogsAnswer(join(host.scratch, "sem-pasta", "a.csv"));
    await expect(saveCsvFile("x", "a.csv")).rejects.toMatchObject({
      command: "export_text_file",
      message: `Arquivo não encontrado: ${join(host.scratch, "sem-pasta", "a.csv")}`,
    });
  });

  it("saves a PDF from its base64 text", async () => {
    const dest = join(host.scratch, "Comprovante.pdf");
    dialogsAnswer(dest, null);
    expect(await savePdfFile("Comprovante.pdf", Buffer.from("%PDF-1.3 x").toString("base64"))).toBe(dest);
    expect(readFileSync(dest, "latin1")).toBe("%PDF-1.3 x");
    expect(await savePdfFile("Outro.pdf", "JVBERg==")).toBeNull();
    expect(existsSync(join(host.scratch, "Outro.pdf"))).toBe(false);
  });

  it("chooses one cloud folder and copies into it", async () => {
    const cloud = join(host.scratch, "nuvem");
    mkdirSync(cloud);
    dialogsAnswer(cloud, null, [cloud, host.scratch]);
    expect(await chooseBackupFolder()).toBe(cloud);
    expect(await chooseBackupFolder()).toBeNull();
    expect(await chooseBackupFolder()).toBeNull();

    expect(await backupToCloudFolder("")).toBeNull();
    expect(await backupToCloudFolder(null)).toBeNull();
    expect(readdirSync(cloud)).toEqual([]);
    const copy = await backupToCloudFolder(cloud);
    expect(copy).toMatch(new RegExp(`^${cloud}/Quintavo-nuvem-\\d{13}\\.db$`));
    expect(readdirSync(cloud)).toHaveLength(1);
    await expect(backupToCloudFolder(join(host.scratch, "nao-existe"))).rejects.toMatchObject({
      command: "backup_to_cloud_folder",
      message: "Escolha uma pasta existente para o backup em nuvem",
    });
  });

  it("restores nothing when cancelled or when the file is not a backup", async () => {
    dialogsAnswer(null);
    expect(await restoreBackupDialog()).toBeNull();
    const fake = join(host.scratch, "planilha.db");
    writeFileSync(fake, "id;nome\r\n1;Cerveja\r\n");
    dialogsAnswer(fake);
    await expect(restoreBackupDialog()).rejects.toMatchObject({ command: "import_backup", message: "Este arquivo não é um backup válido do Quintavo" });
    expect(readFileSync(join(host.dataDir, "quintavo.db")).length).toBe(0);
  });
});
