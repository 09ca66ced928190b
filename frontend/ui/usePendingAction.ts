// A confirm button's press: disabled from the press until the action settles,
// whether it came from a click or from Enter, so stock is entered once.
import { useCallback, useEffect, useRef, useState } from "react";

export function usePendingAction(): [pending: boolean, run: (work: () => unknown) => void] {
  const running = useRef(false);
  const mounted = useRef(true);
  const [pending, setPending] = useState(false);
  useEffect(() => {
    mounted.current = true;
    return () => void (mounted.current = false);
  }, []);
  const run = useCallback((work: () => unknown) => {
    if (running.current) return;
    running.current = true;
    setPending(true);
    Promise.resolve()
      .then(work)
      .catch(() => {
        // The action shows its own failure; the dialog stays open for another try.
      })
      .finally(() => {
        running.current = false;
        if (mounted.current) setPending(false);
      });
  }, []);
  return [pending, run];
}
