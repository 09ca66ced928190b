// A test file's own host for the payment commands: the fake provider at the
// network edge, a copy of our stand-in for the terminal's library, and the
// credential-store lock held for the file's whole run. At the end the payment
// settings (and so the stored token) are cleared.
import { cpSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll } from "vitest";
import { pickPlugpagLibrary, savePixIntegration } from "../host/paymentClients";
import { useHost } from "../host/transport";
import { lockCredentialStore, unlockCredentialStore } from "./credentialStoreLock";
import { startFakeProvider, type FakeProvider } from "./fakeProvider.mjs";
import { startHost, type RunningHost } from "./host";

export interface PaymentHost {
  fake: FakeProvider;
  host: RunningHost;
  /** A scratch folder of the file's own, removed at the end. */
  work: string;
  /** The folder holding this file's copy of the terminal library ("PPPagSeguro.dll" with "control.json" beside it). */
  terminal: string;
  /** That library's file, as the host's dialog picked it. */
  library: string;
}

const terminalSource = resolve(__dirname, "../../build/src/plugpag_payment/test_terminal/complete");

/** `env`: more of the host's environment (another fake's origin). */
export function usePaymentHost(prefix: string, env: Record<string, string> = {}): PaymentHost {
  const work = mkdtempSync(join(tmpdir(), prefix));
  const run = { work, terminal: join(work, "terminal"), library: join(work, "terminal", "PPPagSeguro.dll") } as PaymentHost;
  beforeAll(() => lockCredentialStore(), 180_000);
  beforeAll(async () => {
    cpSync(terminalSource, run.terminal, { recursive: true });
    // The host stores a PlugPag library path only as picked in its own dialog.
    const dialogs = join(work, "dialogs.json");
    writeFileSync(dialogs, JSON.stringify([run.library]));
    run.fake = await startFakeProvider();
    run.host = await startHost({
      QUINTAVO_TEST_MP_API_BASE: run.fake.origin,
      QUINTAVO_TEST_INFINITEPAY_API_BASE: run.fake.origin,
      QUINTAVO_TEST_HTTP_TIMEOUT_MS: "3000",
      QUINTAVO_DIALOG_QUEUE: dialogs,
      ...env,
    });
    useHost(run.host.url);
    if ((await pickPlugpagLibrary()) !== run.library) throw new Error("a caixa de diálogo não respondeu a biblioteca");
  });
  afterAll(async () => {
    try {
      if (run.host) await savePixIntegration({ provider: "none" });
    } finally {
      useHost(null);
      await run.host?.stop();
      await run.fake?.close();
      rmSync(work, { recursive: true, force: true });
      unlockCredentialStore();
    }
  }, 30_000);
  return run;
}
