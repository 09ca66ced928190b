// Values kept by name while the inputs they were computed from stay the same objects, and the
// typed table of named values that reads them from such a cache.
import { waiting, whole, type Figure } from "../figure";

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

/** What an entry reads: the table's inputs, the values declared before it (each computed when first read), and the clock. */
export interface Reading<I, V> {
  readonly s: I;
  readonly v: V;
  readonly now: () => number;
}

type Read<I, V, T> = (r: Reading<I, V>) => T;

interface Entry {
  name: string;
  answered: boolean;
  /** The entry's value over one reading, held in (or taken from) `cache`. */
  get: (r: Reading<unknown, Record<string, unknown>>, cache: DerivedCache) => unknown;
}

type With<V, K extends string, T> = V & { readonly [key in K]: T };
/** The values' type written out, for the editor and the compiler's messages. */
type Flat<V> = { readonly [K in keyof V]: V[K] };

/**
 * Named values over inputs `I`, declared in dependency order: each entry says
 * what it reads (the objects it is kept for) and how it computes, over the
 * inputs and the values declared before it, so each value's type is what its
 * computation answers. `V` holds every value, `P` those the table answers.
 */
export class DerivedTable<I, V = object, P = object> {
  private constructor(private readonly entries: readonly Entry[]) {}

  static over<I>(): DerivedTable<I> {
    return new DerivedTable<I>([]);
  }

  private with<K extends string, T, Q>(name: K, answered: boolean, get: (r: Reading<I, V>, cache: DerivedCache) => T): DerivedTable<I, With<V, K, T>, Q> {
    if (this.entries.some((entry) => entry.name === name)) throw new Error(`derived value declared twice: ${name}`);
    return new DerivedTable([...this.entries, { name, answered, get: get as Entry["get"] }]);
  }

  /** A value kept while what `reads` answers stays the same objects. */
  value<K extends string, T>(name: K, reads: Read<I, V, readonly unknown[]>, compute: Read<I, V, T>): DerivedTable<I, With<V, K, T>, With<P, K, T>> {
    return this.with(name, true, (r, cache) => cache.read(name, reads(r), () => compute(r)));
  }

  /** The same, read only by the values declared after it. */
  inner<K extends string, T>(name: K, reads: Read<I, V, readonly unknown[]>, compute: Read<I, V, T>): DerivedTable<I, With<V, K, T>, P> {
    return this.with(name, false, (r, cache) => cache.read(name, reads(r), () => compute(r)));
  }

  /** A value made once from what `input` answers and brought up to date with each new one; read only by the values after it. */
  carried<K extends string, X, T>(
    name: K,
    input: Read<I, V, X>,
    make: (input: X) => T,
    update: (held: T, input: X) => T,
  ): DerivedTable<I, With<V, K, T>, P> {
    return this.with(name, false, (r, cache) => cache.carry(name, input(r), make, update));
  }

  /** A figure: waiting, with nothing read or computed, while `ready` is false; else whole, kept as `value` keeps it. */
  figure<K extends string, T>(
    name: K,
    ready: Read<I, V, boolean>,
    reads: Read<I, V, readonly unknown[]>,
    compute: Read<I, V, T>,
  ): DerivedTable<I, With<V, K, Figure<T>>, With<P, K, Figure<T>>> {
    return this.with(name, true, (r, cache): Figure<T> => (ready(r) ? cache.read(name, reads(r), () => whole(compute(r))) : waiting));
  }

  /** Every value over `s`, each a getter computing on first read, through `cache`. */
  private reading(s: I, cache: DerivedCache, now: () => number): Reading<I, V> {
    const v: Record<string, unknown> = {};
    const r = { s, v, now };
    for (const entry of this.entries) Object.defineProperty(v, entry.name, { get: () => entry.get(r, cache), enumerable: true });
    return r as unknown as Reading<I, V>;
  }

  /** The values the table answers over `s`, as getters: each computed on its first read and kept in `cache`. */
  values(s: I, cache: DerivedCache, now: () => number): Flat<P> {
    const r = this.reading(s, cache, now) as unknown as Reading<unknown, Record<string, unknown>>;
    const out = {};
    for (const entry of this.entries) {
      if (entry.answered) Object.defineProperty(out, entry.name, { get: () => entry.get(r, cache), enumerable: true });
    }
    return out as Flat<P>;
  }

  /** One value over `s`, whether the table answers it or only reads it. */
  read<K extends keyof V & string>(name: K, s: I, cache: DerivedCache, now: () => number): V[K] {
    return this.reading(s, cache, now).v[name];
  }
}
