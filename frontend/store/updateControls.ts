// The root's update state: the manual check, the download and installation
// with its progress, and the silent check once the data has loaded.
import { errorText, unknownFailureText } from "../host/errors";
import type { AvailableUpdate } from "../host/updater";
import type { AppState } from "./state";
import type { Store } from "./store";

export interface UpdateService {
  checkForUpdate(): Promise<AvailableUpdate | null>;
  getAppVersion(): Promise<string>;
}

/** Received bytes as a whole per cent of the total; 0 while the total is unknown. */
export function downloadPercent(downloaded: number, total: number): number {
  return total > 0 ? Math.round((downloaded / total) * 100) : 0;
}

export function createUpdateControls(store: Store<AppState>, service: Pick<UpdateService, "checkForUpdate">) {
  const status = () => store.get().updateState.status;
  return {
    async checkUpdates(): Promise<void> {
      if (status() === "checking" || status() === "downloading") return;
      store.set({ updateState: { status: "checking" } });
      try {
        const update = await service.checkForUpdate();
        store.set({ updateState: update ? { status: "available", update } : { status: "none" } });
      } catch (failure) {
        store.set({ updateState: { status: "error", message: errorText(failure, unknownFailureText) } });
      }
    },
    async installUpdate(update: AvailableUpdate): Promise<void> {
      if (status() === "downloading") return;
      store.set({ updateState: { status: "downloading", progress: 0 } });
      try {
        await update.download((downloaded, total) =>
          store.set({ updateState: { status: "downloading", progress: downloadPercent(downloaded, total) } }),
        );
        store.set({ updateState: { status: "ready" } });
      } catch (failure) {
        store.set({ updateState: { status: "error", message: errorText(failure, unknownFailureText) } });
      }
    },
  };
}

/** The start's quiet check: a newer release becomes "available"; nothing else changes anything. */
export function silentUpdateCheck(store: Store<AppState>, service: Pick<UpdateService, "checkForUpdate">): void {
  service.checkForUpdate().then(
    (update) => {
      if (update && store.get().updateState.status === "idle") store.set({ updateState: { status: "available", update } });
    },
    () => undefined,
  );
}
