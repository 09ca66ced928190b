// The application root without React: its store, its actions on that store,
// and `attach`, which the component calls from its one effect.
import type { Permission } from "../domain/permissions";
import { backupToCloudFolder, autoBackupIfDue } from "../host/files";
import { reportActivity } from "../host/activity";
import { can, requirePermission } from "./access";
import { audit } from "./audit";
import { dataFunctions, type DataFunctions, type RootContext } from "./context";
import { runDueBackup, type BackupFunctions } from "./dueBackup";
import { createIfoodPoller, ifoodClient, startIfoodPolling, type IfoodClient } from "./pollIfood";
import { runStartup } from "./startup";
import { createTourControls, openReleaseNotesOrTour } from "./tourControls";
import { silentUpdateCheck, type UpdateService } from "./updateControls";
import { checkForUpdate, getAppVersion } from "../host/updater";
import { activeOperatorOf, initialState, type AppState } from "./state";
import { createStore, type Store } from "./store";
import { createNotifier, type Notify } from "./toast";
import { operatorLabel, startAppOpenReports, startPresenceReports, type ReportActivity } from "./usageReports";

export interface RootDependencies {
  storage: Storage;
  data?: Partial<DataFunctions>;
  reportActivity?: ReportActivity;
  backups?: BackupFunctions;
  ifood?: IfoodClient;
  /** The shell's version and update services. */
  updates?: UpdateService;
  /** Where "pagehide" is listened for; the window in the page. */
  page?: EventTarget;
  log?: Pick<Console, "error" | "warn">;
}

export interface AppRoot {
  store: Store<AppState>;
  ctx: RootContext;
  notify: Notify;
  audit(action: string, description: string, asOf?: Pick<AppState, "operators" | "activeOperatorId">): Promise<void>;
  can(permission: Permission): boolean;
  requirePermission(permission: Permission): boolean;
  /** The failure screen's "Tentar novamente": runs the whole sequence again. */
  retry(): void;
  /** The start-up run of the current `retryCount`, once it was started. */
  startup(): Promise<void> | undefined;
  /**
   * Starts what the mounted root runs: the start-up sequence (once per
   * `retryCount`, never twice for a remount), the app-open reports, and, once
   * `ready`, the presence reports and the iFood polling, and once the older
   * history is in too, the due backup.
   * Answers the detach, which stops the timers but never the start-up run.
   */
  attach(): () => void;
  /**
   * Stops the background work for the rest of the run (the database was
   * replaced under it and the restart failed): the reports, the polling and
   * the due backup, now and at any later attach. The toast keeps working.
   */
  stopBackgroundWork(): void;
}

interface Deferred {
  promise: Promise<void>;
  resolve(): void;
}

function deferred(): Deferred {
  let resolve!: () => void;
  const promise = new Promise<void>((ok) => (resolve = ok));
  return { promise, resolve };
}

export function createAppRoot(deps: RootDependencies): AppRoot {
  const store = createStore<AppState>(initialState(deps.storage));
  const notifier = createNotifier(store);
  const report = deps.reportActivity ?? reportActivity;
  const backups = deps.backups ?? { autoBackupIfDue, backupToCloudFolder };
  let batch = deferred();
  let history = deferred();
  const ctx: RootContext = {
    store,
    storage: deps.storage,
    data: { ...dataFunctions, ...deps.data },
    notify: notifier.notify,
    secondBatch: () => batch.promise,
    history: () => history.promise,
    log: deps.log ?? console,
  };

  const runs = new Map<number, Promise<void>>();
  function startFor(retryCount: number): void {
    if (runs.has(retryCount)) return;
    batch = deferred();
    history = deferred();
    runs.set(retryCount, runStartup(ctx, batch.resolve, history.resolve));
  }

  let appOpenReported = false;
  let backupStarted = false;
  let aboutAppStarted = false;
  const updates = deps.updates ?? { checkForUpdate, getAppVersion };
  const tour = createTourControls(store, deps.storage);
  let stopped = false;
  let stopAttached: (() => void) | null = null;

  return {
    store,
    ctx,
    notify: notifier.notify,
    audit: (action, description, asOf) => audit(ctx, action, description, asOf),
    can: (permission) => can(store.get(), permission),
    requirePermission: (permission) => requirePermission(store.get(), notifier.notify, permission),
    retry: () => store.set((s) => ({ retryCount: s.retryCount + 1 })),
    startup: () => runs.get(store.get().retryCount),
    attach() {
      const stops: (() => void)[] = [];
      startFor(store.get().retryCount);
      if (!stopped) stops.push(startAppOpenReports(report, !appOpenReported));
      appOpenReported = true;

      let stopPresence: (() => void) | null = null;
      let stopPolling: (() => void) | null = null;
      let presenceKey: string | null = null;
      let stopReleaseNotes: (() => void) | null = null;
      let seen = store.get();
      const follow = () => {
        const s = store.get();
        const before = seen;
        seen = s;
        if (s.retryCount !== before.retryCount) startFor(s.retryCount);
        if (stopped) return;
        if (s.ready) {
          // The due backup copies the whole file: it waits until the older history is read.
          if (!backupStarted && s.historyLoaded) {
            backupStarted = true;
            void runDueBackup(backups, s.cloudBackupFolder);
          } else if (backupStarted && before.ready && s.cloudBackupFolder !== before.cloudBackupFolder) {
            void runDueBackup(backups, s.cloudBackupFolder);
          }
          if (!aboutAppStarted) {
            aboutAppStarted = true;
            silentUpdateCheck(store, updates);
            stopReleaseNotes = openReleaseNotesOrTour(store, deps.storage, updates.getAppVersion, tour);
          }
          if (!stopPolling) stopPolling = startIfoodPolling(createIfoodPoller(ctx, deps.ifood ?? ifoodClient));
        }
        const latest = store.get(); // a nested update may have run meanwhile
        const operator = activeOperatorOf(latest);
        const key = latest.ready ? `${operator?.id ?? ""}\u0000${operator?.name ?? ""}` : null;
        if (key !== presenceKey) {
          stopPresence?.();
          stopPresence = key === null ? null : startPresenceReports(report, operatorLabel(operator), deps.page);
          presenceKey = key;
        }
      };
      const stopBackground = () => {
        for (const stop of stops.splice(0)) stop();
        stopPresence?.();
        stopPresence = null;
        stopPolling?.();
        stopPolling = null;
        stopReleaseNotes?.();
        stopReleaseNotes = null;
      };
      stopAttached = stopBackground;
      const unsubscribe = store.subscribe(follow);
      follow();
      return () => {
        unsubscribe();
        stopBackground();
        if (stopAttached === stopBackground) stopAttached = null;
        notifier.dispose();
      };
    },
    stopBackgroundWork() {
      stopped = true;
      stopAttached?.();
    },
  };
}
