// "Atualizações": the release notes, and checking for, downloading and applying an update.
import { CircleCheck, CloudDownload, LoaderCircle, Sparkles } from "lucide-react";
import { restartApp, type AvailableUpdate } from "../../host/updater";
import { Button } from "../../ui/Button";
import { colors, tint } from "../../ui/colors";
import { SettingsSection } from "../../ui/SettingsSection";
import { WideButton } from "./settingsParts";
import type { SettingsScreenProps } from "./SettingsScreen";

export interface UpdateView {
  status: string;
  update?: AvailableUpdate;
  progress?: number;
  message?: string;
}

function UpdatePanel({ state, onCheck, onInstall }: { state: UpdateView; onCheck?: () => unknown; onInstall?: (u: AvailableUpdate) => unknown }) {
  switch (state.status) {
    case "checking":
      return (
        <div className="flex items-center gap-2 text-sm" style={{ color: colors.mutedSoft }}>
          <LoaderCircle size={15} className="animate-spin" /> Procurando atualizações...
        </div>
      );
    case "none":
      return (
        <div className="flex items-center gap-2 text-sm" style={{ color: colors.sage }}>
          <CircleCheck size={15} /> Você já está na versão mais recente
        </div>
      );
    case "error":
      return (
        <div>
          <div className="mb-2 text-xs" style={{ color: colors.red }}>
            Não foi possível verificar: {state.message}
          </div>
          <Button variant="ghost" onClick={() => onCheck?.()}>
            Tentar de novo
          </Button>
        </div>
      );
    case "available":
      return (
        <div>
          <div className="text-sm" style={{ color: colors.cream }}>
            Nova versão disponível: <b style={{ color: colors.brass }}>{state.update?.version}</b>
          </div>
          {state.update?.body ? <div className="mt-1 whitespace-pre-line text-xs" style={{ color: colors.mutedSoft }}>{state.update.body}</div> : null}
          <Button className="mt-2" onClick={() => state.update && onInstall?.(state.update)}>
            <CloudDownload size={15} /> Baixar e instalar
          </Button>
        </div>
      );
    case "downloading": {
      const progress = state.progress ?? 0;
      return (
        <div>
          <div className="mb-1 text-sm" style={{ color: colors.cream }}>
            Baixando atualização... {progress}%
          </div>
          <div style={{ height: 6, borderRadius: 999, background: colors.panel2 }}>
            <div style={{ height: 6, borderRadius: 999, width: `${progress}%`, background: colors.brass }} />
          </div>
        </div>
      );
    }
    case "ready":
      return (
        <div>
          <div className="mb-2 flex items-center gap-2 text-sm" style={{ color: colors.sage }}>
            <CircleCheck size={15} /> Atualização baixada — reinicie pra aplicar
          </div>
          <Button onClick={() => void restartApp().catch(() => undefined)}>Reiniciar agora</Button>
        </div>
      );
    default:
      return <Button onClick={() => onCheck?.()}>Verificar atualizações</Button>;
  }
}

type Props = Pick<SettingsScreenProps, "onShowReleaseNotes" | "updateState" | "onCheckUpdate" | "onInstallUpdate"> & { versionText: string };

export function UpdatesSection({ versionText, ...props }: Props) {
  return (
    <SettingsSection id="cfg-atualizacoes" icon={CloudDownload} title="Atualizações" subtitle={versionText ? `Você está na versão ${versionText}` : undefined}>
      {props.onShowReleaseNotes && (
        <WideButton onClick={props.onShowReleaseNotes} right="abrir" style={{ background: tint(colors.brass, 10), marginBottom: 12 }}>
          <Sparkles size={15} color={colors.brass} /> Ver novidades desta versão
        </WideButton>
      )}
      <UpdatePanel state={props.updateState ?? { status: "idle" }} onCheck={props.onCheckUpdate} onInstall={props.onInstallUpdate} />
    </SettingsSection>
  );
}
