// Records grouped by a key, each group in list order, and the pairs of ids that groups hold
// together: kept up to date as records are put in front of the list, read behind it or taken out.
import { idleTask, mapInSlices, nextTask } from "../tasks";

/** Told of each group that changed: its records before and after (undefined when there were or are none). */
export type GroupChange<T> = (key: string, before: readonly T[] | undefined, after: readonly T[] | undefined) => void;

/** `row` put last in its group of `groups`. */
export function pushTo<T>(groups: Map<string, T[]>, key: string, row: T): void {
  const group = groups.get(key);
  if (group) group.push(row);
  else groups.set(key, [row]);
}

/** `rows` by `keyOf` (null leaves a row out), each group in list order; added to `groups` when given. */
export function groupRows<T>(rows: Iterable<T>, keyOf: (row: T) => string | null, groups = new Map<string, T[]>()): Map<string, T[]> {
  for (const row of rows) {
    const key = keyOf(row);
    if (key !== null) pushTo(groups, key, row);
  }
  return groups;
}

/**
 * The records of a list by `keyOf` (null leaves a record out), each group in
 * list order. A group that changes is a new array, so figures can be kept per
 * group array.
 */
export class Groups<T> {
  /** `groups`: the records already grouped by `keyOf`, in list order. */
  constructor(
    private readonly keyOf: (row: T) => string | null,
    private readonly onChange?: GroupChange<T>,
    private readonly groups = new Map<string, T[]>(),
  ) {}

  get(key: string): readonly T[] | undefined {
    return this.groups.get(key);
  }

  get size(): number {
    return this.groups.size;
  }

  keys(): IterableIterator<string> {
    return this.groups.keys();
  }

  entries(): IterableIterator<[string, readonly T[]]> {
    return this.groups.entries();
  }

  /** `rows`, in list order, behind the records held. */
  back(rows: Iterable<T>): void {
    const copied = new Map<string, readonly T[] | undefined>();
    for (const row of rows) {
      const key = this.keyOf(row);
      if (key === null) continue;
      let group = this.groups.get(key);
      if (!copied.has(key)) {
        copied.set(key, group);
        group = group ? group.slice() : [];
        this.groups.set(key, group);
      }
      group!.push(row);
    }
    if (this.onChange) for (const [key, before] of copied) this.onChange(key, before, this.groups.get(key));
  }

  /** `rows`, in list order, in front of the records held. */
  front(rows: Iterable<T>): void {
    for (const [key, batch] of groupRows(rows, this.keyOf)) {
      const before = this.groups.get(key);
      const after = before ? [...batch, ...before] : batch;
      this.groups.set(key, after);
      this.onChange?.(key, before, after);
    }
  }

  remove(rows: Iterable<T>): void {
    const gone = new Map<string, Set<T>>();
    for (const row of rows) {
      const key = this.keyOf(row);
      if (key === null) continue;
      const set = gone.get(key);
      if (set) set.add(row);
      else gone.set(key, new Set([row]));
    }
    for (const [key, set] of gone) {
      const before = this.groups.get(key);
      if (!before) continue;
      const after = before.filter((row) => !set.has(row));
      if (after.length === before.length) continue;
      if (after.length > 0) this.groups.set(key, after);
      else this.groups.delete(key);
      this.onChange?.(key, before, after.length > 0 ? after : undefined);
    }
  }
}

/** Changes held for pairs counted before they are taken at the next change. */
const PENDING_LIMIT = 1_000;

/** A pair as one number: each id's small number, the smaller first, each below 2^21. */
const SPAN = 2 ** 21;

/**
 * The pairs of different ids that two groups or more hold, with how many do:
 * counted once over every group (at once, or in slices by `inSlices`), then
 * counted again pair by pair (by `together`) when a group that holds them
 * comes, goes or changes.
 */
export class RepeatedPairs {
  private readonly numbers = new Map<string, number>();
  private readonly ids: string[] = [];
  private readonly counts = new Map<number, number>();
  private listed: [string, string, number][] | null = null;

  /** `groups`: each group's distinct ids; `together(a, b)`: the groups holding both. */
  constructor(
    groups: readonly (readonly string[])[],
    private readonly together: (first: string, second: string) => number,
  ) {
    for (const step of this.counting(groups, Infinity)) void step;
  }

  /**
   * The same over `rows`, each row's distinct ids given by `idsOf`: the ids
   * listed, then the pairs counted, in slices of about `slice` rows (or of
   * pairs) with a yield to the event loop between them (by `pause`). Null
   * once `current` turns false at a yield (the rows changed meanwhile).
   */
  static async inSlices<R>(
    rows: readonly R[],
    idsOf: (row: R) => readonly string[],
    together: (first: string, second: string) => number,
    slice: number,
    current: () => boolean,
    pause = nextTask,
  ): Promise<RepeatedPairs | null> {
    const groups = await mapInSlices(rows, idsOf, slice, pause);
    await pause();
    const pairs = new RepeatedPairs([], together);
    for (const step of pairs.counting(groups, Math.max(1, slice))) {
      void step;
      if (!current()) return null;
      await pause();
    }
    return current() ? pairs : null;
  }

  /**
   * Counts the groups' pairs: each pair is listed under its lower id's
   * number, then each id's partners are sorted and their runs counted (in
   * the order of their keys). Yields after each `slice` groups, and after
   * each `slice` pairs counted.
   */
  private *counting(groups: readonly (readonly string[])[], slice: number): Generator<void, void, undefined> {
    const partners: number[][] = [];
    let since = 0;
    for (const ids of groups) {
      if (ids.length >= 2) {
        const numbers = ids.map((id) => this.numberOf(id));
        for (let i = 0; i < numbers.length; i++)
          for (let j = i + 1; j < numbers.length; j++) {
            const a = numbers[i];
            const b = numbers[j];
            if (a < b) (partners[a] ??= []).push(b);
            else (partners[b] ??= []).push(a);
          }
      }
      if (++since >= slice) {
        since = 0;
        yield;
      }
    }
    since = 0;
    for (let low = 0; low < partners.length; low++) {
      const list = partners[low];
      if (!list) continue;
      const highs = Int32Array.from(list).sort();
      for (let i = 0; i < highs.length; ) {
        let j = i + 1;
        while (j < highs.length && highs[j] === highs[i]) j += 1;
        if (j - i >= 2) this.counts.set(low * SPAN + highs[i], j - i);
        i = j;
      }
      since += highs.length;
      if (since >= slice) {
        since = 0;
        yield;
      }
    }
  }

  private numberOf(id: string): number {
    let n = this.numbers.get(id);
    if (n === undefined) {
      n = this.ids.length;
      this.numbers.set(id, n);
      this.ids.push(id);
    }
    return n;
  }

  /**
   * Groups changed, each from the distinct ids it held to those it holds
   * (empty when it came or went), `together` answering for the groups as they
   * are after all of them. A pair counted moves by the groups that gained or
   * lost it; only a pair not counted before that some group gained is counted
   * by `together`, so the work is that of the groups changed and of the pairs
   * they hold for the first time.
   */
  took(changes: readonly (readonly [before: readonly string[], after: readonly string[]])[]): void {
    const moved = new Map<number, number>();
    const move = (ids: readonly string[], by: number) => {
      const numbers = ids.map((id) => this.numberOf(id));
      for (let i = 0; i < numbers.length; i++)
        for (let j = i + 1; j < numbers.length; j++) {
          const key = keyOf(numbers[i], numbers[j]);
          moved.set(key, (moved.get(key) ?? 0) + by);
        }
    };
    for (const [before, after] of changes) {
      move(before, -1);
      move(after, 1);
    }
    let any = false;
    for (const [key, by] of moved) {
      if (by === 0) continue;
      const held = this.counts.get(key);
      // Not counted: one group at most held it, so none does when it lost some.
      if (held === undefined && by < 0) continue;
      const count = held !== undefined ? held + by : this.together(this.ids[Math.floor(key / SPAN)], this.ids[key % SPAN]);
      if (count >= 2) this.counts.set(key, count);
      else this.counts.delete(key);
      any = true;
    }
    if (any) this.listed = null;
  }

  /** [lower id, higher id, groups] (ids as strings compare) for each pair two groups or more hold. */
  pairs(): readonly [string, string, number][] {
    this.listed ??= [...this.counts].map(([key, count]) => {
      const a = this.ids[Math.floor(key / SPAN)];
      const b = this.ids[key % SPAN];
      return a < b ? [a, b, count] : [b, a, count];
    });
    return this.listed;
  }
}

/**
 * The pairs of ids that rows hold together (each row's distinct ids by
 * `idsOf`): counted from `rows()` when first asked for, or ahead in slices,
 * then kept up to date with the rows' changes, taken together when next asked
 * for. Changes taken while the pairs are counted ahead are taken by the count
 * once it is done, so a sale recorded meanwhile keeps the work.
 */
export class KeptPairs<R> {
  private held: RepeatedPairs | null = null;
  /** The changes since the pairs held (or being counted ahead) were counted. */
  private pending: [readonly string[], readonly string[]][] = [];
  /** The count ahead under way, by the version it began at; work from another is dropped. */
  private counting: number | null = null;
  private version = 0;

  /** `together(a, b)`: the rows holding both. */
  constructor(
    private readonly rows: () => readonly R[],
    private readonly idsOf: (row: R) => readonly string[],
    private readonly together: (first: string, second: string) => number,
  ) {}

  /** A change is being taken: after `many` rows the pairs are counted anew when next asked for, and a count ahead is dropped. */
  taking(many: boolean): void {
    if (!many) {
      // Pairs not asked for all day: their changes taken now and then, between changes, rather than held without end.
      if (this.held && this.pending.length >= PENDING_LIMIT) this.get();
      return;
    }
    this.version += 1;
    this.held = null;
    this.counting = null;
    this.pending = [];
  }

  /** A row held `before` and holds `after` (distinct ids; empty when it came or went). */
  changed(before: readonly string[], after: readonly string[]): void {
    if (!this.held && this.counting === null) return;
    this.pending.push([before, after]);
  }

  get(): RepeatedPairs {
    if (!this.held) {
      // Counted now over the rows as they are: a count ahead is dropped.
      this.taking(true);
      this.held = new RepeatedPairs(this.rows().map(this.idsOf), this.together);
    } else if (this.pending.length > 0) this.held.took(this.pending);
    this.pending = [];
    return this.held;
  }

  /** Counts the pairs in slices while the page is idle, from the rows' ids listed in slices; the changes taken meanwhile are kept for the count. */
  async prepare(slice: number): Promise<void> {
    if (this.held || this.counting !== null) return;
    const version = (this.counting = this.version);
    this.pending = [];
    const pairs = await RepeatedPairs.inSlices(this.rows(), this.idsOf, this.together, slice, () => this.version === version, idleTask);
    if (this.version !== version) return;
    this.counting = null;
    if (pairs && !this.held) this.held = pairs;
  }
}

const keyOf = (x: number, y: number) => (x < y ? x * SPAN + y : y * SPAN + x);

/** The distinct ids `idOf` gives the rows (null skipped), in the order first met. */
export function distinctIds<T>(rows: readonly T[], idOf: (row: T) => string | null | undefined): string[] {
  const ids: string[] = [];
  for (const row of rows) {
    const id = idOf(row);
    if (id && !ids.includes(id)) ids.push(id);
  }
  return ids;
}
