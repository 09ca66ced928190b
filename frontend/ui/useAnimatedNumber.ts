import { useEffect, useRef, useState } from "react";

export function easeOutCubic(p: number): number {
  return 1 - (1 - p) ** 3;
}

/** The number shown `elapsed` ms into an animation from `start` to `target`; exactly `target` at the end. */
export function animatedValueAt(start: number, target: number, elapsed: number, duration: number): number {
  const p = duration > 0 ? Math.min(1, Math.max(0, elapsed / duration)) : 1;
  return p >= 1 ? target : start + (target - start) * easeOutCubic(p);
}

/** `value` as a number; 0 for anything that is not one. */
export function animationTarget(value: unknown): number {
  const n = Number(value);
  return Number.isNaN(n) ? 0 : n;
}

/**
 * A number for display that follows `value` over `duration` ms (ease-out).
 * A change while animating turns round from the number shown at that moment.
 */
export function useAnimatedNumber(value: number, duration = 700): number {
  const [shown, setShown] = useState(() => animationTarget(value));
  const shownRef = useRef(shown);
  const target = useRef(shown);

  useEffect(() => {
    const next = animationTarget(value);
    if (next === target.current && shownRef.current === next) return;
    target.current = next;
    const start = shownRef.current;
    const startedAt = performance.now();
    let frame = 0;
    const step = (now: number) => {
      const elapsed = now - startedAt;
      const v = animatedValueAt(start, next, elapsed, duration);
      shownRef.current = v;
      setShown(v);
      if (elapsed < duration) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [value, duration]);

  return shown;
}
