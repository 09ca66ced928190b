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
  /** The day's records in list order. */
  rows: T[];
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

  constructor(list: readonly T[]) {
    this.rebuild(list);
  }

  get records(): readonly T[] {
    return this.list;
  }

  private rebuild(list: readonly T[]) {
    this.list = list;
    this.days.clear();
    this.order = null;
    this.newestFirst = true;
    this.newest = -Infinity;
    this.oldest = Infinity;
    let bucket: DayBucket<T> | undefined;
    for (const row of list) {
      const time = rowTime(row);
      if (Number.isNaN(time)) continue;
      if (time > this.oldest) this.newestFirst = false;
      if (time < this.oldest) this.oldest = time;
      if (time > this.newest) this.newest = time;
      if (!bucket || time < bucket.start || time >= bucket.end) bucket = this.bucketOf(time);
      bucket.rows.push(row);
    }
  }

  private bucketOf(time: number): DayBucket<T> {
    const start = localMidnight(time);
    let bucket = this.days.get(start);
    if (!bucket) {
      bucket = { start, end: nextMidnight(start), rows: [] };
      this.days.set(start, bucket);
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
    // From an empty list the days are built as at the start.
    const change = this.list.length === 0 ? null : listChange(this.list, next);
    if (change === null || change.kind === "rebuild") {
      this.rebuild(next);
    } else if (change.kind === "appended") {
      // Older records read behind the list: they go at the end of their days.
      this.list = next;
      for (const row of change.removed) this.remove(row);
      this.append(change.appended);
    } else if (change.kind === "front") {
      this.list = next;
      for (const row of change.removed) this.remove(row);
      this.prepend(change.added);
    }
    return this;
  }

  private remove(row: T) {
    const time = rowTime(row);
    if (Number.isNaN(time)) return;
    const bucket = this.days.get(localMidnight(time));
    const at = bucket ? bucket.rows.indexOf(row) : -1;
    if (!bucket || at < 0) return;
    bucket.rows.splice(at, 1);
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
      if (Number.isNaN(time)) continue;
      if (time > this.oldest) this.newestFirst = false;
      if (time < this.oldest) this.oldest = time;
      if (time > this.newest) this.newest = time;
      if (!bucket || time < bucket.start || time >= bucket.end) bucket = this.bucketOf(time);
      bucket.rows.push(row);
    }
  }

  /** `rows` go in front of the list, in their order. */
  private prepend(rows: readonly T[]) {
    const fronts = new Map<DayBucket<T>, T[]>();
    let floor = Infinity;
    for (const row of rows) {
      const time = rowTime(row);
      if (Number.isNaN(time)) continue;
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
    for (const [bucket, front] of fronts) bucket.rows.unshift(...front);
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
    if (!this.newestFirst) return null;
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
    if (!this.newestFirst) return this.list.filter(inside);
    if (window.start <= this.oldest && window.end >= this.newest) return this.list.filter((row) => !Number.isNaN(rowTime(row)));
    const out: T[] = [];
    for (const day of this.windowDays(window)!) for (const row of day.rows) out.push(row);
    return out;
  }
}
