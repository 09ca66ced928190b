// The page's wrappers of the shell's version and update services.
import { getVersion } from "./app";
import { invoke, invokeStreaming } from "./invoke";

export { restartApp } from "./app";

/** The running program's version, as the build sets it. */
export const getAppVersion = getVersion;

export type DownloadProgress = (downloaded: number, total: number) => void;

/** A newer release the update service offers. */
export interface AvailableUpdate {
  version: string;
  /** The release's notes; empty text when it has none. */
  body: string;
  /** Downloads, verifies and installs the release; progress after every event. */
  download(onProgress?: DownloadProgress): Promise<void>;
}

/** One event of a download, as the shell streams it. */
export type DownloadEvent =
  | { event: "Started"; data?: { contentLength?: number | null } }
  | { event: "Progress"; data?: { chunkLength?: number } }
  | { event: "Finished"; data?: unknown };

/** Folds the download's events into (received bytes, total); the total is 0 while unknown. */
export function progressTracker(onProgress?: DownloadProgress): (event: DownloadEvent) => void {
  let downloaded = 0;
  let total = 0;
  return (event) => {
    if (event.event === "Started") total = Number(event.data?.contentLength) || 0;
    else if (event.event === "Progress") downloaded += Number(event.data?.chunkLength) || 0;
    onProgress?.(downloaded, total);
  };
}

/** What the update check answers when a newer release is offered. */
export interface UpdateAnswer {
  version: string;
  body?: string | null;
}

/** Asks the update service for a newer release; null when there is none. */
export async function checkForUpdate(): Promise<AvailableUpdate | null> {
  const answer = await invoke("shell:updater.check");
  if (!answer) return null;
  const version = answer.version;
  return {
    version,
    body: typeof answer.body === "string" ? answer.body : "",
    async download(onProgress) {
      const track = progressTracker(onProgress);
      await invokeStreaming("shell:updater.downloadAndInstall", { version }, track);
    },
  };
}
