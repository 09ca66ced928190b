// "Informações do app": the version, the data folder and the synced-folder backup.
import { FolderOpen, Info } from "lucide-react";
import type { AppInfo } from "../../host/files";
import { Button } from "../../ui/Button";
import { colors } from "../../ui/colors";
import { InfoRow } from "../../ui/InfoRow";
import { SettingsSection } from "../../ui/SettingsSection";
import { Rule } from "./settingsParts";
import type { SettingsScreenProps } from "./SettingsScreen";

type Props = Pick<SettingsScreenProps, "cloudBackupFolder" | "onChooseCloudBackupFolder" | "onRunCloudBackup" | "onDisableCloudBackup"> & {
  appInfo: AppInfo | null;
  versionText: string;
};

export function AppInfoSection({ appInfo, versionText, ...props }: Props) {
  const folder = props.cloudBackupFolder ?? "";
  return (
    <SettingsSection id="cfg-geral" icon={Info} title="Informações do app">
      <InfoRow label="Versão" value={versionText || "..."} />
      {appInfo && (
        <>
          <Rule />
          <div className="flex items-center gap-1.5 text-xs" style={{ color: colors.mutedSoft }}>
            <FolderOpen size={13} /> Pasta de dados
          </div>
          <div className="break-all text-xs" data-testid="data-dir">{appInfo.dataDir}</div>
        </>
      )}
      <Rule />
      <div className="text-sm font-bold">Backup em pasta sincronizada</div>
      <div className="mb-2 text-xs" style={{ color: colors.mutedSoft }}>
        Use uma pasta do OneDrive, Google Drive ou Dropbox já instalada neste computador. O sistema cria cópias; não sincroniza o banco aberto entre máquinas.
      </div>
      {folder !== "" && (
        <div className="mb-2 break-all rounded-lg p-2" style={{ fontSize: 11, border: `1px solid ${colors.borderSoft}` }}>
          {folder}
        </div>
      )}
      <div className="flex flex-wrap gap-2">
        <Button variant="ghost" onClick={() => void props.onChooseCloudBackupFolder?.()}>
          Escolher pasta
        </Button>
        {folder !== "" && (
          <>
            <Button onClick={() => void props.onRunCloudBackup?.()}>Enviar cópia agora</Button>
            <Button variant="ghost" onClick={() => props.onDisableCloudBackup?.()}>
              Desativar
            </Button>
          </>
        )}
      </div>
    </SettingsSection>
  );
}
