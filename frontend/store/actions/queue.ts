// Runs one after another: each run starts once the one before it has settled,
// so it decides on the memory that run left. Unlike the guard, a second call
// while busy is not dropped but waits its turn.

export interface Queue {
  run<T>(work: () => Promise<T>): Promise<T>;
}

export function createQueue(): Queue {
  let tail: Promise<unknown> = Promise.resolve();
  return {
    run(work) {
      const result = tail.then(work);
      tail = result.catch(() => undefined);
      return result;
    },
  };
}
