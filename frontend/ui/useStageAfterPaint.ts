// Parts of a screen drawn only once the screen's first view is painted, so
// opening a screen paints in one short task and the heavy parts (charts that
// measure their text) follow, each in a task of its own that input can go before.
import { startTransition, useEffect, useState } from "react";
import { nextTask } from "../domain/tasks";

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

/**
 * Which of a screen's later parts are drawn: 0 on its first draw, then one
 * more after each paint, each in a low-priority draw, up to `last`; none
 * further while `held` (the screen covered by a dialog that needs the thread).
 */
export function useStageAfterPaint(last: number, held = false): number {
  const [stage, setStage] = useState(0);
  useEffect(() => {
    if (stage >= last || held) return;
    let live = true;
    void afterNextPaint().then(() => {
      if (live) startTransition(() => setStage((n) => Math.min(last, n + 1)));
    });
    return () => {
      live = false;
    };
  }, [stage, last, held]);
  return stage;
}
