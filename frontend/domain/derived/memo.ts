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
}
