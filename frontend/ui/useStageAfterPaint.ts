// Parts of a screen drawn only once the screen's first view is painted, so
// opening a screen paints in one short task and the heavy parts (charts that
// measure their text) follow, each in a task of its own that input can go before.
import { createContext, startTransition, useContext, useEffect, useLayoutEffect, useReducer, useRef, useState } from "react";
import { nextTask } from "../domain/tasks";

/**
 * Whether the screen is covered by a window-filling dialog. It is read when a
 * later part would be drawn, so setting it redraws nothing: a screen kept as
 * drawn under the dialog learns of it all the same.
 */
export interface Cover {
  readonly covered: boolean;
  subscribe(listener: () => void): () => void;
}

export function createCover(): Cover & { set(covered: boolean): void } {
  const listeners = new Set<() => void>();
  let covered = false;
  return {
    get covered() {
      return covered;
    },
    set(next: boolean) {
      if (next === covered) return;
      covered = next;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

export const CoverContext = createContext<Cover>(createCover());

/** Longest wait for a frame: a hidden page paints none, and its parts are drawn anyway. */
const frameWaitMs = 250;

/** Resolves in a task after the next frame is painted (or after `frameWaitMs` without one). */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const next = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      void nextTask().then(resolve);
    };
    const timer = setTimeout(next, frameWaitMs);
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(next);
  });
}

/** Calls `then` after the paint that follows the cover's lifting; answers the unsubscribe. */
function whenUncovered(cover: Cover, then: () => void): () => void {
  let live = true;
  const unsubscribe = cover.subscribe(() => {
    if (cover.covered) return;
    unsubscribe();
    void afterNextPaint().then(() => live && then());
  });
  return () => {
    live = false;
    unsubscribe();
  };
}

/**
 * Which of a screen's later parts are drawn: 0 on its first draw, then one
 * more after each paint, each in a low-priority draw, up to `last`; none
 * further while `held` or while the screen's `CoverContext` is covered (a
 * dialog that needs the thread lies over it), and on after the paint that
 * follows its uncovering.
 */
export function useStageAfterPaint(last: number, held = false): number {
  const [stage, setStage] = useState(0);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const cover = useContext(CoverContext);
  // A stage asked for just before a cover came is drawn after the dialog's own draw (a low-priority
  // draw gives way, then goes on): while covered, no draw shows more than was shown.
  const shownRef = useRef(0);
  const shown = cover.covered ? Math.min(stage, shownRef.current) : stage;
  useLayoutEffect(() => {
    shownRef.current = shown;
  });
  useEffect(() => {
    if (shown < stage) return whenUncovered(cover, redraw);
    if (stage >= last || held) return;
    let live = true;
    let unsubscribe: (() => void) | null = null;
    const drawNext = () => {
      if (!live) return;
      if (!cover.covered) {
        startTransition(() => setStage((n) => Math.min(last, n + 1)));
        return;
      }
      unsubscribe = whenUncovered(cover, drawNext);
    };
    void afterNextPaint().then(drawNext);
    return () => {
      live = false;
      unsubscribe?.();
    };
  }, [stage, shown, last, held, cover]);
  return shown;
}
