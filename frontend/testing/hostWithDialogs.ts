// Test support: a host of the file's own, with a fresh application folder and
// scripted answers for its dialogs (loopback runs only).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll } from "vitest";
import { useHost } from "../host/transport";
import { startHost, type RunningHost } from "./host";

export interface HostWithDialogs {
  /** A temporary folder for the test's files; the application folder is `dataDir` inside it. */
  readonly scratch: string;
  readonly dataDir: string;
  /** The answers the next dialogs give, in order (a path, a list of paths, or null for cancel). */
  dialogsAnswer(...answers: unknown[]): void;
}

/** Starts the host before the file's tests and stops it after them; `env` adds to its environment. */
export function useHostWithDialogs(prefix: string, env: (scratch: string) => Record<string, string> = () => ({})): HostWithDialogs {
  let host: RunningHost | undefined;
  const state = {
    scratch: "",
    dataDir: "",
    dialogsAnswer(...answers: unknown[]) {
      writeFileSync(join(state.scratch, "dialogs.json"), JSON.stringify(answers));
    },
  };
  beforeAll(async () => {
    state.scratch = mkdtempSync(join(tmpdir(), prefix));
    state.dataDir = join(state.scratch, "dados");
    host = await startHost({
      QUINTAVO_DIALOG_QUEUE: join(state.scratch, "dialogs.json"),
      QUINTAVO_DATA_DIR: state.dataDir,
      ...env(state.scratch),
    });
    useHost(host.url);
  });
  afterAll(async () => {
    useHost(null);
    await host?.stop();
    rmSync(state.scratch, { recursive: true, force: true });
  });
  return state;
}
