// One run at a time per key: a second press while the first is still
// writing is refused silently, so a double press never writes twice.

export interface Guard {
  /** Runs `work` unless a run with the same key is in flight; then answers `busy`. */
  run<T, B>(key: string, busy: B, work: () => Promise<T>): Promise<T | B>;
  busy(key: string): boolean;
}

export function createGuard(): Guard {
  const running = new Set<string>();
  return {
    async run(key, busy, work) {
      if (running.has(key)) return busy;
      running.add(key);
      try {
        return await work();
      } finally {
        running.delete(key);
      }
    },
    busy: (key) => running.has(key),
  };
}
