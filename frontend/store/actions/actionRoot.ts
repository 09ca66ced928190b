// What every domain action works on: the root's store and context, its
// permission check, audit and toast, the web view's confirm, the restart, and
// the frame's dialog openers (the frame registers them once it is mounted).
import type { Permission } from "../../domain/permissions";
import { withTransaction, type Db } from "../../data/db";
import { restartApp } from "../../host/app";
import type { DialogSlotId, DialogSlots, ProductFormTarget } from "../dialogSlots";
import type { AppRoot } from "../root";
import type { AppState } from "../state";
import type { Store } from "../store";
import type { Notify } from "../toast";
import type { RootContext } from "../context";

/** Shown when a write failed and the caller shows nothing itself. */
export const saveFailedText = "Não foi possível salvar. Nada foi alterado.";

/** The frame's operations an action may call; each is a no-op until the frame is mounted. */
export interface FramePort {
  openDialog<K extends DialogSlotId>(id: K, value: DialogSlots[K]): void;
  closeDialog(id: DialogSlotId): void;
  openProductForm(target: ProductFormTarget, prefill?: string): void;
  closeProductForm(): void;
  navigate(tabId: string): boolean;
}

export interface ActionRoot {
  store: Store<AppState>;
  ctx: RootContext;
  notify: Notify;
  requirePermission(permission: Permission): boolean;
  can(permission: Permission): boolean;
  /** Never rejects. `asOf`: the state whose active operator signs the entry (default: the current one). */
  audit(action: string, description: string, asOf?: Pick<AppState, "operators" | "activeOperatorId">): Promise<void>;
  confirm(question: string): boolean | Promise<boolean>;
  restartApp(): Promise<void>;
  /** Ends the background work for the rest of the run (a restore whose restart failed). */
  stopBackgroundWork(): void;
  frame: FramePort;
  /** Runs `work` in one transaction: every write commits together or none does. */
  transaction<T>(work: (tx: Db) => Promise<T>): Promise<T>;
  /** Logs a failed write on the console and shows `text` as an error toast. */
  failed(failure: unknown, text?: string): void;
}

export interface ActionRootOptions {
  confirm?: (question: string) => boolean | Promise<boolean>;
  restartApp?: () => Promise<void>;
  /** The transaction runner; tests keep the real one. */
  transaction?: <T>(work: (tx: Db) => Promise<T>) => Promise<T>;
}

export interface FrameHolder {
  port: FramePort;
  /** Called by the mounted frame with its actions; answers the unregister. */
  attach(actions: FramePort): () => void;
}

/** A port whose calls go to the frame attached last, or nowhere. */
export function createFrameHolder(): FrameHolder {
  let current: FramePort | null = null;
  const port: FramePort = {
    openDialog: (id, value) => current?.openDialog(id, value),
    closeDialog: (id) => current?.closeDialog(id),
    openProductForm: (...args) => current?.openProductForm(...args),
    closeProductForm: () => current?.closeProductForm(),
    navigate: (tab) => current?.navigate(tab) ?? false,
  };
  return {
    port,
    attach(actions) {
      current = actions;
      return () => {
        if (current === actions) current = null;
      };
    },
  };
}

export function createActionRoot(root: AppRoot, frame: FramePort, options: ActionRootOptions = {}): ActionRoot {
  const confirm = options.confirm ?? ((question: string) => window.confirm(question));
  return {
    store: root.store,
    ctx: root.ctx,
    notify: root.notify,
    requirePermission: root.requirePermission,
    can: root.can,
    audit: root.audit,
    confirm,
    restartApp: options.restartApp ?? restartApp,
    stopBackgroundWork: root.stopBackgroundWork,
    frame,
    transaction: options.transaction ?? ((work) => withTransaction(work)),
    failed(failure, text = saveFailedText) {
      root.ctx.log.error(text, failure);
      root.notify(text, "error");
    },
  };
}
