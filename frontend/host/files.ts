// The page's road to the host's file commands: backups (manual, automatic,
// cloud folder), restore, application information, CSV and PDF saving. Each lets a
// host failure through as the rejection's text.
import { openDialog, saveDialog } from "./dialogs";
import { invoke } from "./invoke";

/** What `get_app_info` answers. */
export interface AppInfo {
  dataDir: string;
  /** Milliseconds since 1970 of the newest automatic copy, or null when there is none. */
  lastAutoBackupMs: number | null;
  autoBackupCount: number;
}

const DATABASE_FILTER = { name: "Banco de dados", extensions: ["db"] };
const CSV_FILTER = { name: "Planilha (CSV)", extensions: ["csv"] };
const PDF_FILTER = { name: "PDF", extensions: ["pdf"] };
const BYTE_ORDER_MARK = "\uFEFF";

/** "Quintavo-backup-YYYY-MM-DD.db", the date taken from the UTC form of `now`. */
export function backupFileName(now: Date = new Date()): string {
  return `Quintavo-backup-${now.toISOString().slice(0, 10)}.db`;
}

/** A save dialog for the manual backup; the path written, or null when cancelled. */
export async function exportBackupDialog(): Promise<string | null> {
  const dest = await saveDialog({ defaultPath: backupFileName(), filters: [DATABASE_FILTER] });
  if (!dest) return null;
  await invoke("export_backup", { dest });
  return dest;
}

/** One automatic copy in the backups folder (the 15 newest are kept). */
export async function runAutoBackup(): Promise<void> {
  await invoke("auto_backup");
}

/** An automatic copy when none exists or the newest is a day old; true when one was made. */
export function autoBackupIfDue(): Promise<boolean> {
  return invoke("auto_backup_if_due");
}

/** The folder picker; the chosen folder, or null when none (or more than one path) came back. */
export async function chooseBackupFolder(): Promise<string | null> {
  const picked = await openDialog({ directory: true, multiple: false });
  return typeof picked === "string" && picked !== "" ? picked : null;
}

/** A copy into the cloud-synchronised folder; its path, or null at once without a folder. */
export async function backupToCloudFolder(folder: string | null | undefined): Promise<string | null> {
  if (!folder) return null;
  return invoke("backup_to_cloud_folder", { folder });
}

export function getAppInfo(): Promise<AppInfo> {
  return invoke("get_app_info");
}

/**
 * An open dialog for one backup file, then the restore. When it answers a
 * path, the live database is a complete copy of that file, which the next
 * start opens: the caller restarts the program at once.
 */
export async function restoreBackupDialog(): Promise<string | null> {
  const src = await openDialog({ multiple: false, filters: [DATABASE_FILTER] });
  if (typeof src !== "string" || src === "") return null;
  await invoke("import_backup", { src });
  return src;
}

/** A save dialog for a spreadsheet; writes a byte-order mark and the text. The path, or null. */
export async function saveCsvFile(text: string, defaultName: string): Promise<string | null> {
  const dest = await saveDialog({ defaultPath: defaultName, filters: [CSV_FILTER] });
  if (!dest) return null;
  await invoke("export_text_file", { dest, contents: BYTE_ORDER_MARK + text });
  return dest;
}

/** A save dialog for a PDF; writes the decoded base64 bytes. The path, or null. */
export async function savePdfFile(defaultName: string, base64Contents: string): Promise<string | null> {
  const dest = await saveDialog({ defaultPath: defaultName, filters: [PDF_FILTER] });
  if (!dest) return null;
  await invoke("export_binary_file", { dest, base64Contents });
  return dest;
}
