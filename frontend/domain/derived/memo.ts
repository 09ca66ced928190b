// Values kept by name while the inputs they were computed from stay the same objects.

interface Cell {
  deps: readonly unknown[];
  value: unknown;
}

export class DerivedCache {
  private readonly cells = new Map<string, Cell>();

  /** The value held under `name` when `deps` are the same (Object.is) as when it was computed; else `compute()`'s, then held. */
  read<T>(name: string, deps: readonly unknown[], compute: () => T): T {
    const cell = this.cells.get(name);
    if (cell && cell.deps.length === deps.length && cell.deps.every((dep, i) => Object.is(dep, deps[i]))) return cell.value as T;
    const value = compute();
    this.cells.set(name, { deps, value });
    return value;
  }

  /** Like `read` over one input, but a held value is brought up to date by `update` rather than made anew. */
  carry<I, T>(name: string, input: I, make: (input: I) => T, update: (held: T, input: I) => T): T {
    const cell = this.cells.get(name);
    if (cell && Object.is(cell.deps[0], input)) return cell.value as T;
    const value = cell ? update(cell.value as T, input) : make(input);
    this.cells.set(name, { deps: [input], value });
    return value;
  }
}
