// Dated records grouped by local day, kept up to date as sales are added or cancelled, so a
// period's records are gathered from its days instead of filtered out of the whole history.
import { listChange } from "./listChange";
import type { PeriodWindow } from "./period";
import { rowTime } from "./saleLines";

export interface DayBucket<T> {
  /** Local midnight. */
  start: number;
  /** The next local midnight. */
  end: number;
  /** The day's records in list order: a new array whenever the day changes, so figures can be kept per array. */
  rows: T[];
}

/** What an update did to the list: records taken out, then records put in front of it or, when `atEnd`, behind it. */
export interface DayChange<T> {
  removed: readonly T[];
  /** In list order. */
  added: readonly T[];
  atEnd: boolean;
}

/** How `next` differs from `prev` as the days take it; null when they are rebuilt (from an empty list the days are built as at the start). */
function dayChange<T>(prev: readonly T[], next: readonly T[]): DayChange<T> | null {
  const found = prev.length === 0 ? null : listChange(prev, next);
  if (found?.kind === "front") return { removed: found.removed, added: found.added, atEnd: false };
  if (found?.kind === "appended") return { removed: found.removed, added: found.appended, atEnd: true };
  return null;
}

function localMidnight(time: number): number {
  const d = new Date(time);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

function nextMidnight(start: number): number {
  const d = new Date(start);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime();
}

/**
 * The records of a list (newest first, as the lists are read and as new
 * records are put in front) by local day. While the list runs newest first, a
 * window's records gathered day by day, newest day first, are the list's own
 * records in its order; when it does not, `inWindow` filters the list.
 */
export class DayIndex<T extends { readonly date: string }> {
  private list: readonly T[] = [];
  private readonly days = new Map<number, DayBucket<T>>();
  /** Day starts, newest first; null when a day came or went. */
  private order: number[] | null = null;
  /** Whether the list runs newest first (undated records aside). */
  private newestFirst = true;
  private newest = -Infinity;
  private oldest = Infinity;
  /** Records whose date does not parse: in the list, in no day. */
  private undated = 0;
  /** The days whose rows this update already copied (null while rebuilding: every day is new). */
  private copied: Set<DayBucket<T>> | null = null;
  /** Sums over a day's rows, by the rows array (a day that changes is a new one) and the summing function. */
  private readonly sums = new WeakMap<readonly T[], Map<(rows: readonly T[]) => unknown, unknown>>();

  constructor(list: readonly T[]) {
    this.rebuild(list);
  }

  get records(): readonly T[] {
    return this.list;
  }

  /** Whether the list runs newest first (undated records aside), so the days in order give the list's order. */
  get inOrder(): boolean {
    return this.newestFirst;
  }

  /** Whether every dated record lies inside the window. */
  covers(window: PeriodWindow): boolean {
    return window.start <= this.oldest && window.end >= this.newest;
  }

  /** `sum(rows)`, kept while `rows` (a day's, as this index gave them) is the same array. */
  sumOf<S>(rows: readonly T[], sum: (rows: readonly T[]) => S): S {
    let held = this.sums.get(rows);
    if (!held) this.sums.set(rows, (held = new Map()));
    if (!held.has(sum)) held.set(sum, sum(rows));
    return held.get(sum) as S;
  }

  /** Whether every record is dated. */
  get allDated(): boolean {
    return this.undated === 0;
  }

  /** Told of each update after the days took it; null when the index was rebuilt. */
  protected changed(change: DayChange<T> | null): void {
    void change;
  }

  private rebuild(list: readonly T[]) {
    this.list = list;
    this.days.clear();
    this.order = null;
    this.newestFirst = true;
    this.newest = -Infinity;
    this.oldest = Infinity;
    this.undated = 0;
    this.copied = null;
    let bucket: DayBucket<T> | undefined;
    for (const row of list) {
      const time = rowTime(row);
      if (Number.isNaN(time)) {
        this.undated += 1;
        continue;
      }
      if (time > this.oldest) this.newestFirst = false;
      if (time < this.oldest) this.oldest = time;
      if (time > this.newest) this.newest = time;
      if (!bucket || time < bucket.start || time >= bucket.end) bucket = this.bucketOf(time);
      bucket.rows.push(row);
    }
  }

  /** The day's rows to change in place: copied once per update, so rows handed out before stay as they were. */
  private editable(bucket: DayBucket<T>): T[] {
    if (this.copied && !this.copied.has(bucket)) {
      bucket.rows = bucket.rows.slice();
      this.copied.add(bucket);
    }
    return bucket.rows;
  }

  private bucketOf(time: number): DayBucket<T> {
    const start = localMidnight(time);
    let bucket = this.days.get(start);
    if (!bucket) {
      bucket = { start, end: nextMidnight(start), rows: [] };
      this.days.set(start, bucket);
      this.copied?.add(bucket);
      this.order = null;
    }
    return bucket;
  }

  /**
   * Takes `next` as the list. When it is the list with records put in front
   * and runs of records taken out (a sale recorded, a sale cancelled), or with
   * older records read behind it, only their days change; otherwise the index
   * is rebuilt.
   */
  update(next: readonly T[]): this {
    if (next === this.list) return this;
    const change = dayChange(this.list, next);
    if (!change) {
      this.rebuild(next);
      this.changed(null);
      return this;
    }
    this.list = next;
    this.copied = new Set();
    for (const row of change.removed) this.remove(row);
    if (change.atEnd) this.append(change.added);
    else this.prepend(change.added);
    this.copied = null;
    this.changed(change);
    return this;
  }

  /**
   * What changed from `list` (a list this index held) to the one it holds
   * now, as one update from it would take it; null when that update would
   * rebuild. For work begun on `list` and finished after later updates.
   */
  protected changeSince(list: readonly T[]): DayChange<T> | null {
    return list === this.list ? { removed: [], added: [], atEnd: false } : dayChange(list, this.list);
  }

  private remove(row: T) {
    const time = rowTime(row);
    if (Number.isNaN(time)) {
      this.undated -= 1;
      return;
    }
    const bucket = this.days.get(localMidnight(time));
    const at = bucket ? bucket.rows.indexOf(row) : -1;
    if (!bucket || at < 0) return;
    this.editable(bucket).splice(at, 1);
    if (bucket.rows.length === 0) {
      this.days.delete(bucket.start);
      this.order = null;
    }
  }

  /** `rows` go at the end of the list, in their order. */
  private append(rows: readonly T[]) {
    let bucket: DayBucket<T> | undefined;
    for (const row of rows) {
      const time = rowTime(row);
      if (Number.isNaN(time)) {
        this.undated += 1;
        continue;
      }
      if (time > this.oldest) this.newestFirst = false;
      if (time < this.oldest) this.oldest = time;
      if (time > this.newest) this.newest = time;
      if (!bucket || time < bucket.start || time >= bucket.end) bucket = this.bucketOf(time);
      this.editable(bucket).push(row);
    }
  }

  /** `rows` go in front of the list, in their order. */
  private prepend(rows: readonly T[]) {
    const fronts = new Map<DayBucket<T>, T[]>();
    let floor = Infinity;
    for (const row of rows) {
      const time = rowTime(row);
      if (Number.isNaN(time)) {
        this.undated += 1;
        continue;
      }
      if (time > floor) this.newestFirst = false;
      floor = time;
      const bucket = this.bucketOf(time);
      const front = fronts.get(bucket);
      if (front) front.push(row);
      else fronts.set(bucket, [row]);
      if (time > this.newest) this.newest = time;
      if (time < this.oldest) this.oldest = time;
    }
    // The added records must be no older than those already listed.
    if (floor !== Infinity && fronts.size > 0 && floor < this.newestBefore(rows)) this.newestFirst = false;
    for (const [bucket, front] of fronts) bucket.rows = [...front, ...bucket.rows];
  }

  /** The newest instant among the records that were listed before `added`. */
  private newestBefore(added: readonly T[]): number {
    const known = new Set(added);
    for (const row of this.list) {
      if (known.has(row)) continue;
      const time = rowTime(row);
      if (!Number.isNaN(time)) return time;
    }
    return -Infinity;
  }

  /**
   * Numbers that sort the given dated records in list order, the list
   * running newest first: by instant, newest first, and records of the same
   * instant by their place in its day.
   */
  protected places(rows: readonly T[]): Map<T, number> {
    const sorted = [...rows].sort((a, b) => rowTime(b) - rowTime(a));
    const inDay = new Map<DayBucket<T>, Map<T, number>>();
    const out = new Map<T, number>();
    for (let i = 0; i < sorted.length; ) {
      const time = rowTime(sorted[i]);
      let j = i + 1;
      while (j < sorted.length && rowTime(sorted[j]) === time) j += 1;
      const bucket = j - i > 1 ? this.days.get(localMidnight(time)) : undefined;
      if (bucket) {
        let at = inDay.get(bucket);
        if (!at) inDay.set(bucket, (at = new Map(bucket.rows.map((row, k) => [row, k]))));
        const positions = at;
        const run = sorted.slice(i, j).sort((a, b) => (positions.get(a) ?? 0) - (positions.get(b) ?? 0));
        for (let k = 0; k < run.length; k += 1) sorted[i + k] = run[k];
      }
      for (; i < j; i += 1) out.set(sorted[i], i);
    }
    return out;
  }

  /** The days, newest first. */
  buckets(): DayBucket<T>[] {
    this.order ??= [...this.days.keys()].sort((a, b) => b - a);
    return this.order.map((start) => this.days.get(start)!);
  }

  /**
   * The window's records by day, newest day first, each day's in list order;
   * null when the list does not run newest first.
   */
  windowDays(window: PeriodWindow): DayBucket<T>[] | null {
    return this.newestFirst ? this.daysOf(window) : null;
  }

  /** The window's records by day, newest day first, each day's in list order, whatever the order of the list. */
  daysOf(window: PeriodWindow): DayBucket<T>[] {
    const out: DayBucket<T>[] = [];
    for (const bucket of this.buckets()) {
      if (bucket.start > window.end) continue;
      if (bucket.end <= window.start) break;
      if (bucket.start >= window.start && bucket.end - 1 <= window.end) out.push(bucket);
      else {
        const rows = bucket.rows.filter((row) => {
          const time = rowTime(row);
          return time >= window.start && time <= window.end;
        });
        if (rows.length > 0) out.push({ start: bucket.start, end: bucket.end, rows });
      }
    }
    return out;
  }

  /** The records dated inside the window, in list order: the same as filtering the list. */
  inWindow(window: PeriodWindow): T[] {
    const inside = (row: T) => {
      const time = rowTime(row);
      return time >= window.start && time <= window.end;
    };
    if (this.covers(window)) return this.undated === 0 ? this.list.slice() : this.list.filter((row) => !Number.isNaN(rowTime(row)));
    if (!this.newestFirst) return this.list.filter(inside);
    const out: T[] = [];
    for (const day of this.windowDays(window)!) for (const row of day.rows) out.push(row);
    return out;
  }
}
