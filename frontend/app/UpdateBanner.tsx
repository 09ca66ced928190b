// The sidebar's notice of a newer version, its download and its restart.
import { CircleCheck, CloudDownload } from "lucide-react";
import { colors, tint } from "../ui/colors";
import type { AvailableUpdate } from "../host/updater";

export interface UpdateBannerState {
  status: string;
  update?: AvailableUpdate;
  progress?: number;
}

export function UpdateBanner({
  state,
  onInstall,
  onRestart,
}: {
  state: UpdateBannerState;
  onInstall(update: AvailableUpdate): void;
  onRestart(): void;
}) {
  if (state.status !== "available" && state.status !== "downloading" && state.status !== "ready") return null;
  const link = "mt-1 inline-flex items-center gap-1 underline";
  return (
    <div
      data-testid="update-banner"
      style={{
        borderRadius: 16,
        padding: "10px 12px",
        background: tint(colors.sage, 14),
        border: `1px solid ${tint(colors.sage, 40)}`,
        color: colors.sage,
        fontSize: 12,
        fontWeight: 700,
      }}
    >
      {state.status === "available" && state.update && (
        <>
          <div>Nova versão disponível: v{state.update.version}</div>
          <button type="button" className={link} onClick={() => onInstall(state.update!)}>
            <CloudDownload size={13} /> Baixar e instalar
          </button>
        </>
      )}
      {state.status === "downloading" && (
        <>
          <div>Baixando atualização... {state.progress ?? 0}%</div>
          <div className="mt-1" style={{ height: 6, borderRadius: 999, background: colors.panel2 }}>
            <div style={{ height: 6, borderRadius: 999, width: `${state.progress ?? 0}%`, background: colors.sage }} />
          </div>
        </>
      )}
      {state.status === "ready" && (
        <>
          <div className="flex items-center gap-1">
            <CircleCheck size={13} /> Atualização pronta
          </div>
          <button type="button" className={link} onClick={onRestart}>
            Reiniciar agora pra aplicar
          </button>
        </>
      )}
    </div>
  );
}
