// The automatic backup made once a day, and its copy into the cloud folder.

export interface BackupFunctions {
  autoBackupIfDue(): Promise<boolean>;
  backupToCloudFolder(folder: string): Promise<unknown>;
}

/** An automatic copy when one is due, then its cloud copy; every failure is dropped silently. */
export async function runDueBackup(backups: BackupFunctions, cloudFolder: string): Promise<void> {
  try {
    if ((await backups.autoBackupIfDue()) && cloudFolder !== "") await backups.backupToCloudFolder(cloudFolder);
  } catch {
    // nothing is shown or logged: the next start tries again
  }
}
