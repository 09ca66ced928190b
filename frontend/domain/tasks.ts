// Long work in slices, handing the thread back between them.

/** Resolves in a task of its own, after what is queued (input, paint); unlike a timer, never clamped. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof MessageChannel === "undefined") {
      setTimeout(resolve, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

type IdleCallback = (run: () => void, options: { timeout: number }) => number;

/**
 * Resolves once the page is idle: input, answers from the host and paint go
 * first, so work made ahead does not hold up a sale. After `timeout` ms at the
 * latest; where the browser has no idle callbacks, as `nextTask` does.
 */
export function idleTask(timeout = 1000): Promise<void> {
  const idle = (globalThis as { requestIdleCallback?: IdleCallback }).requestIdleCallback;
  if (typeof idle !== "function") return nextTask();
  return new Promise((resolve) => void idle(() => resolve(), { timeout }));
}

/** `visit` each of `rows` in order, in slices of `slice`, yielding to the event loop between slices (by `pause`). */
export async function eachInSlices<R>(rows: readonly R[], visit: (row: R, index: number) => void, slice: number, pause = nextTask): Promise<void> {
  for (let i = 0; i < rows.length; i += slice) {
    if (i > 0) await pause();
    const end = Math.min(rows.length, i + slice);
    for (let j = i; j < end; j++) visit(rows[j], j);
  }
}

/** `map` over `rows` in slices of `slice`, yielding to the event loop between slices (by `pause`). */
export async function mapInSlices<R, T>(rows: readonly R[], map: (row: R) => T, slice: number, pause = nextTask): Promise<T[]> {
  const out = new Array<T>(rows.length);
  await eachInSlices(rows, (row, j) => (out[j] = map(row)), slice, pause);
  return out;
}

/** The `rows` that pass `keep`, in order, tested in slices of `slice` with a yield between them. */
export async function filterInSlices<R>(rows: readonly R[], keep: (row: R) => boolean, slice: number): Promise<R[]> {
  const out: R[] = [];
  await eachInSlices(rows, (row) => {
    if (keep(row)) out.push(row);
  }, slice);
  return out;
}

/** `visit` each slice of `rows` (a copy of that part), in order, yielding to the event loop between slices. */
export async function slicesOf<R>(rows: readonly R[], visit: (part: R[]) => void, slice: number): Promise<void> {
  for (let i = 0; i < rows.length; i += slice) {
    if (i > 0) await nextTask();
    visit(rows.slice(i, i + slice));
  }
}
