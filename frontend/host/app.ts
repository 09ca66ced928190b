import { invoke } from "./invoke";
import { transportKind } from "./transport";

export function getVersion(): Promise<string> {
  return invoke("shell:app.version");
}

export function getName(): Promise<string> {
  return invoke("shell:app.name");
}

/**
 * Restarts the program (after a restore or an update); no close-time backup.
 * In the window the new run opens its own page. A browser page over loopback
 * outlives the run: it reloads once the new run answers, so it shows the new
 * run's data instead of the old run's memory.
 */
export async function restartApp(): Promise<void> {
  await invoke("shell:process.restart");
  if (transportKind() === "loopback" && typeof window !== "undefined" && typeof window.location?.reload === "function") {
    void reloadWhenBack({ answers: () => getVersion().then(() => true, () => false), reload: () => window.location.reload() });
  }
}

export interface ReloadWhenBack {
  /** Whether the host answers now. */
  answers(): Promise<boolean>;
  reload(): void;
  pauseMs?: number;
  /** How long the old run may keep answering before the page stops waiting for it to go. */
  goneWithinMs?: number;
}

/** Waits for the old run to stop answering (or `goneWithinMs`), then for a run to answer, then reloads. */
export async function reloadWhenBack({ answers, reload, pauseMs = 50, goneWithinMs = 10_000 }: ReloadWhenBack): Promise<void> {
  const pause = () => new Promise((ok) => setTimeout(ok, pauseMs));
  const since = Date.now();
  while (Date.now() - since < goneWithinMs && (await answers())) await pause();
  while (!(await answers())) await pause();
  reload();
}
