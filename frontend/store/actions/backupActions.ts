// Backups from the settings screen: the manual copy, the cloud folder and its
// copy, and the restore, which ends the run with a restart.
import { errorText } from "../../host/errors";
import { backupToCloudFolder, chooseBackupFolder, exportBackupDialog, restoreBackupDialog } from "../../host/files";
import type { ActionRoot } from "./actionRoot";
import { createGuard } from "./guard";

export const restoreQuestion =
  "Isso vai substituir todos os dados atuais pelos do backup escolhido (o banco atual é salvo antes, por segurança). O app vai reiniciar em seguida. Continuar?";
export const restoreFailedText = "Não foi possível restaurar o backup";
export const restartFailedText =
  "Backup restaurado, mas o Quintavo não conseguiu reiniciar. Feche e abra o programa novamente.";

export function backupActions(root: ActionRoot) {
  // One dialog at a time per action: a second press while one is open does nothing.
  const guard = createGuard();

  /** Runs `work`, showing `text` as an error (the detail on the console) when it fails. */
  async function orNotify(text: string, work: () => Promise<void>): Promise<void> {
    try {
      await work();
    } catch (failure) {
      root.ctx.log.error(text, failure);
      root.notify(text, "error");
    }
  }

  return {
    exportBackup: () =>
      guard.run("export", undefined, async () => {
        if (!root.requirePermission("settings")) return;
        await orNotify("Não foi possível salvar o backup", async () => {
          if (await exportBackupDialog()) root.notify("Backup salvo com sucesso");
        });
      }),

    chooseCloudBackupFolder: () =>
      guard.run("folder", undefined, async () => {
        if (!root.requirePermission("settings")) return;
        await orNotify("Não foi possível escolher a pasta", async () => {
          const folder = await chooseBackupFolder();
          if (!folder) return;
          root.store.set({ cloudBackupFolder: folder });
          root.notify("Pasta de backup em nuvem definida");
        });
      }),

    runCloudBackup: () =>
      guard.run("cloud", undefined, async () => {
        if (!root.requirePermission("settings")) return;
        const folder = root.store.get().cloudBackupFolder;
        if (!folder) {
          root.notify("Escolha primeiro uma pasta sincronizada", "error");
          return;
        }
        await orNotify("Não foi possível copiar o backup para a pasta", async () => {
          await backupToCloudFolder(folder);
          root.notify("Cópia enviada para a pasta sincronizada");
        });
      }),

    restoreBackup: () =>
      guard.run("restore", undefined, async () => {
        if (!root.requirePermission("settings")) return;
        if (!(await root.confirm(restoreQuestion))) return;
        let restored: string | null;
        try {
          restored = await restoreBackupDialog();
        } catch (failure) {
          // Refused before its first copy: the live database is unchanged.
          root.ctx.log.error(restoreFailedText, failure);
          root.notify(errorText(failure, restoreFailedText), "error");
          return;
        }
        if (!restored) return;
        root.notify("Backup restaurado — reiniciando o app...");
        try {
          await root.restartApp();
        } catch (failure) {
          // The restored file waits for the next start; nothing may run on the old one meanwhile.
          root.stopBackgroundWork();
          root.ctx.log.error(restartFailedText, failure);
          root.notify(restartFailedText, "error");
        }
      }),
  };
}
