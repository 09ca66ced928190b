// "Backup": the manual export, the automatic copies kept at closing, and the restore.
import { CloudDownload, ShieldCheck, Upload } from "lucide-react";
import { useState } from "react";
import { formatDateTime } from "../../domain/dates";
import type { AppInfo } from "../../host/files";
import { Button } from "../../ui/Button";
import { colors } from "../../ui/colors";
import { SettingsSection } from "../../ui/SettingsSection";
import { Rule } from "./settingsParts";

type Async = () => Promise<unknown> | unknown;

/** "3 cópias automáticas guardadas"; singular for one. */
export function autoBackupCountText(count: number): string {
  const s = count === 1 ? "" : "s";
  return `${count} cópia${s} automática${s} guardada${s}`;
}

function useBusy(action: Async | undefined): [boolean, () => void] {
  const [busy, setBusy] = useState(false);
  return [
    busy,
    () => {
      if (busy || !action) return;
      setBusy(true);
      Promise.resolve()
        .then(action)
        .catch(() => undefined)
        .finally(() => setBusy(false));
    },
  ];
}

export function BackupSection({ appInfo, onBackup, onRestore }: { appInfo: AppInfo | null; onBackup?: Async; onRestore?: Async }) {
  const [exporting, exportBackup] = useBusy(onBackup);
  const [restoring, restoreBackup] = useBusy(onRestore);
  return (
    <SettingsSection id="cfg-seguranca" icon={CloudDownload} title="Backup" subtitle="Proteção dos dados da loja">
      <Button className="w-full justify-center" disabled={exporting} onClick={exportBackup}>
        <CloudDownload size={15} /> {exporting ? "Exportando..." : "Exportar backup manual"}
      </Button>
      {appInfo && (
        <div className="mt-2 space-y-1 text-xs" data-testid="auto-backups" style={{ color: colors.mutedSoft }}>
          <div className="flex items-center gap-1.5">
            <ShieldCheck size={13} color={colors.sage} /> Backup automático ao fechar o caixa
          </div>
          {appInfo.autoBackupCount > 0 ? (
            <div>
              {autoBackupCountText(appInfo.autoBackupCount)}
              {appInfo.lastAutoBackupMs != null && ` · última: ${formatDateTime(appInfo.lastAutoBackupMs)}`}
            </div>
          ) : (
            <div>Nenhum backup automático ainda — acontece ao fechar o caixa</div>
          )}
        </div>
      )}
      <Rule />
      <Button variant="ghost" className="w-full justify-center" disabled={restoring} onClick={restoreBackup}>
        <Upload size={15} /> {restoring ? "Restaurando..." : "Restaurar de um backup"}
      </Button>
      <div className="mt-2 text-xs" style={{ color: colors.mutedSoft }}>
        Substitui os dados atuais pelos de um arquivo .db escolhido. O app reinicia sozinho depois.
      </div>
    </SettingsSection>
  );
}
