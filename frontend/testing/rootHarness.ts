// An application root for tests: real data functions against the test's host,
// nothing sent to the usage-report service, no backups, no iFood.
import { createAppRoot, type AppRoot, type RootDependencies } from "../store/root";
import type { AppState } from "../store/state";
import { MemoryStorage } from "./memoryStorage";

export interface TestRoot extends AppRoot {
  storage: MemoryStorage;
  /** Every console line the root wrote, as [level, text, detail]. */
  logged: [string, string, unknown][];
  /** Every toast message shown, in order. */
  toasts: string[];
  detach(): void;
  /** Resolves once the state satisfies `test`. */
  until(test: (s: AppState) => boolean): Promise<void>;
}

/** Creates and attaches a root without waiting for its start-up. */
export function attachRoot(storage: MemoryStorage = new MemoryStorage(), deps: Partial<RootDependencies> = {}): TestRoot {
  const logged: [string, string, unknown][] = [];
  const root = createAppRoot({
    storage,
    reportActivity: async () => undefined,
    backups: { autoBackupIfDue: async () => false, backupToCloudFolder: async () => null },
    ifood: {
      getIfoodIntegration: async () => ({ enabled: false }),
      pollIfoodEvents: async () => [],
      getIfoodOrderDetails: async () => null,
      acknowledgeIfoodEvents: async () => undefined,
    },
    // No release, and a version query that never answers: the release notes and
    // a pending tour stay as the start-up left them.
    updates: { checkForUpdate: async () => null, getAppVersion: () => new Promise<string>(() => undefined) },
    log: {
      error: (text: string, detail: unknown) => void logged.push(["error", text, detail]),
      warn: (text: string, detail: unknown) => void logged.push(["warn", text, detail]),
    },
    ...deps,
  });
  const toasts: string[] = [];
  let lastToast: unknown = null;
  root.store.subscribe(() => {
    const toast = root.store.get().toast;
    if (toast && toast !== lastToast) toasts.push(toast.msg);
    lastToast = toast;
  });
  const until = (test: (s: AppState) => boolean) =>
    new Promise<void>((ok) => {
      if (test(root.store.get())) return ok();
      const stop = root.store.subscribe(() => {
        if (test(root.store.get())) {
          stop();
          ok();
        }
      });
    });
  const detach = root.attach();
  return Object.assign(root, { storage, logged, toasts, detach, until });
}

/** Creates the root, attaches it and waits for its start-up run to end. */
export async function startRoot(storage?: MemoryStorage, deps: Partial<RootDependencies> = {}): Promise<TestRoot> {
  const root = attachRoot(storage, deps);
  await root.startup();
  return root;
}
