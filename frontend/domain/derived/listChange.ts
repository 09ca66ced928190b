// How a list read newest first went from one version to the next, for the indexes kept up to date
// instead of rebuilt: records put in front (a sale recorded), runs of records taken out (a sale
// cancelled), older records read behind it (the older history at start-up), or anything else.

/** How far past a mismatch the previous list is searched for the next list's record (a cancelled sale's lines). */
const LOOKAHEAD = 256;

export type ListChange<T> =
  /** The same list object. */
  | { readonly kind: "same" }
  /** `removed` (records of the previous list, in its order) taken out, then `added` put in front, in their order. */
  | { readonly kind: "front"; readonly added: readonly T[]; readonly removed: readonly T[] }
  /** `removed` taken out, then `appended` put at the end, in their order. */
  | { readonly kind: "appended"; readonly appended: readonly T[]; readonly removed: readonly T[] }
  /** Anything else: rebuild from the next list. */
  | { readonly kind: "rebuild" };

const SAME = { kind: "same" } as const;
const REBUILD = { kind: "rebuild" } as const;

function compare<T>(prev: readonly T[], next: readonly T[]): ListChange<T> {
  if (next === prev) return SAME;
  if (prev.length === 0) return { kind: "front", added: next, removed: [] };
  const added: T[] = [];
  const removed: T[] = [];
  let i = 0;
  let j = 0;
  while (i < next.length && j < prev.length) {
    if (next[i] === prev[j]) {
      i += 1;
      j += 1;
      continue;
    }
    let found = -1;
    for (let k = j + 1; k < prev.length && k <= j + LOOKAHEAD; k += 1) {
      if (prev[k] === next[i]) {
        found = k;
        break;
      }
    }
    if (found >= 0) {
      for (; j < found; j += 1) removed.push(prev[j]);
    } else if (j === 0 && added.length === i) {
      added.push(next[i]);
      i += 1;
    } else {
      return REBUILD;
    }
  }
  // The previous list ran out first (it is not empty, so some of it was met): older records read behind it.
  if (i < next.length) return added.length > 0 ? REBUILD : { kind: "appended", appended: next.slice(i), removed };
  for (; j < prev.length; j += 1) removed.push(prev[j]);
  return { kind: "front", added, removed };
}

// The last change found from each list, so the indexes over one list (its days, its sales, its
// customers) walk it once per version. Held by the previous list: it goes when that list goes.
const found = new WeakMap<readonly unknown[], { next: readonly unknown[]; change: ListChange<unknown> }>();

/**
 * How `next` differs from `prev`, records compared by identity: the previous
 * list walked alongside the next one, a record missing from the next looked
 * for up to 256 records further on (a run taken out), records met before any
 * of the previous list's taken as put in front, and records left after the
 * previous list ran out as appended; every record of a list that was empty is
 * put in front. Anything else is "rebuild". The arrays answered are shared:
 * read them only.
 */
export function listChange<T>(prev: readonly T[], next: readonly T[]): ListChange<T> {
  if (next === prev) return SAME;
  const held = found.get(prev);
  if (held && held.next === next) return held.change as ListChange<T>;
  const change = compare(prev, next);
  found.set(prev, { next, change });
  return change;
}

/**
 * What an index worked out ahead from a run of older records, held until the
 * update that appends exactly that run (the same records, by identity, in
 * order) takes it, or until it is let go. One run at a time; taking it leaves
 * nothing held, so the parts are used once and may be changed by their taker.
 */
export class AheadOf<P> {
  private held: { runs: readonly (readonly unknown[])[]; parts: P } | null = null;

  /** Holds `parts` for the runs given (one per list the index reads), in place of any held before. */
  hold(runs: readonly (readonly unknown[])[], parts: P): void {
    this.held = { runs, parts };
  }

  /** The parts held for exactly these runs, no longer held; undefined when the runs are others. */
  take(runs: readonly (readonly unknown[])[]): P | undefined {
    const held = this.held;
    if (!held || held.runs.length !== runs.length || !held.runs.every((run, i) => sameRecords(run, runs[i]))) return undefined;
    this.held = null;
    return held.parts;
  }

  /**
   * How many records of each list come before its held run, when every list
   * ends with its run (the same records, by identity, in order): an index made
   * on such lists is made on what comes before and takes the parts by
   * appending the runs. Null when nothing is held or a list does not end so.
   */
  heldBehind(lists: readonly (readonly unknown[])[]): number[] | null {
    const held = this.held;
    if (!held || held.runs.length !== lists.length) return null;
    const heads: number[] = [];
    for (let i = 0; i < lists.length; i += 1) {
      const run = held.runs[i];
      const list = lists[i];
      const head = list.length - run.length;
      if (head < 0) return null;
      for (let k = 0; k < run.length; k += 1) if (list[head + k] !== run[k]) return null;
      heads.push(head);
    }
    return heads;
  }

  release(): void {
    this.held = null;
  }
}

/** The same records, by identity, in the same order. */
export function sameRecords(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * The records a change appended behind the list, none when it kept every
 * record in place; null when it did anything else. Every record put into an
 * empty list (`wasEmpty`) is appended.
 */
export function appendedRun<T>(change: ListChange<T>, wasEmpty: boolean): readonly T[] | null {
  if (change.kind === "same") return [];
  if (change.kind === "rebuild" || change.removed.length > 0) return null;
  if (change.kind === "appended") return change.appended;
  return change.added.length === 0 || wasEmpty ? change.added : null;
}
