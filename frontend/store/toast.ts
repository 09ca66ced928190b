// The one toast at the bottom of the window: a newer one replaces the older at once.
import type { Store } from "./store";

export type ToastType = "success" | "error" | "info";

export interface Toast {
  msg: string;
  type: ToastType;
  /** The time it was shown, in milliseconds; it makes each toast a new element. */
  id: number;
}

export const toastDurationMs = 2400;

export type Notify = (msg: string, type?: ToastType) => void;

export interface Notifier {
  notify: Notify;
  /** Stops a pending clear (the root is going away). */
  dispose(): void;
}

export function createNotifier(store: Store<{ toast: Toast | null }>): Notifier {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let lastId = 0;
  return {
    notify(msg, type = "success") {
      if (timer !== undefined) clearTimeout(timer);
      // Two toasts in the same millisecond still get different ids.
      lastId = Math.max(Date.now(), lastId + 1);
      const toast: Toast = { msg, type, id: lastId };
      store.set({ toast });
      timer = setTimeout(() => {
        timer = undefined;
        if (store.get().toast === toast) store.set({ toast: null });
      }, toastDurationMs);
    },
    dispose() {
      if (timer !== undefined) clearTimeout(timer);
      timer = undefined;
    },
  };
}
