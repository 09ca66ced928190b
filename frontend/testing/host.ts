// Starts the real host (build/quintavo) in loopback mode with a temporary data
// folder, for tests that talk to it.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

export interface RunningHost {
  url: string;
  dataDir: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

/** Where the page's update check and usage reports go in tests: a loopback port nothing listens on, so no test calls out. */
const closedLocalPort = "http://127.0.0.1:1";

export const hostExecutable = resolve(__dirname, "../../build/quintavo");

export async function startHost(env: Record<string, string> = {}): Promise<RunningHost> {
  const dataDir = env.QUINTAVO_DATA_DIR ?? mkdtempSync(join(tmpdir(), "quintavo-test-"));
  const child = spawn(hostExecutable, [], {
    env: { ...process.env, QUINTAVO_SERVE: "127.0.0.1:0", QUINTAVO_DATA_DIR: dataDir, QUINTAVO_TEST_UPDATER_ENDPOINT: closedLocalPort, QUINTAVO_TEST_ACTIVITY_URL: closedLocalPort, ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise<string>((ok, fail) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => fail(new Error("o Quintavo não respondeu a tempo")), 20000);
    child.once("exit", (code) => fail(new Error(`o Quintavo terminou (código ${code})`)));
    lines.on("line", (line) => {
      if (line.startsWith("QUINTAVO_URL=")) {
        clearTimeout(timer);
        ok(line.slice("QUINTAVO_URL=".length));
      }
    });
  });
  return {
    url,
    dataDir,
    process: child,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((ok) => child.once("exit", ok));
        child.kill("SIGTERM");
        await exited;
      }
      if (!env.QUINTAVO_DATA_DIR) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
