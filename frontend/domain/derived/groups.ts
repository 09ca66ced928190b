// Records grouped by a key, each group in list order, kept up to date as records are put in front
// of the list, read behind it or taken out.

/** Told of each group that changed: its records before and after (undefined when there were or are none). */
export type GroupChange<T> = (key: string, before: readonly T[] | undefined, after: readonly T[] | undefined) => void;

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
    const batches = new Map<string, T[]>();
    for (const row of rows) {
      const key = this.keyOf(row);
      if (key === null) continue;
      const batch = batches.get(key);
      if (batch) batch.push(row);
      else batches.set(key, [row]);
    }
    for (const [key, batch] of batches) {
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
