// A figure over records the page may not hold yet: whole once every record it
// reads is in memory, waiting until then. A waiting figure has no number, so a
// screen must decide what to show in its place before it can read one.

export interface Whole<T> {
  readonly whole: true;
  readonly value: T;
}

export interface Waiting {
  readonly whole: false;
}

export type Figure<T> = Whole<T> | Waiting;

export const waiting: Waiting = Object.freeze({ whole: false as const });

export function whole<T>(value: T): Whole<T> {
  return { whole: true, value };
}

/** `compute()` as a whole figure when `ready`; else waiting, and nothing is computed. */
export function figureWhen<T>(ready: boolean, compute: () => T): Figure<T> {
  return ready ? whole(compute()) : waiting;
}

/** The figure of `f` over the value, waiting while `figure` waits. */
export function mapFigure<T, U>(figure: Figure<T>, f: (value: T) => U): Figure<U> {
  return figure.whole ? whole(f(figure.value)) : waiting;
}

type Values<F extends readonly Figure<unknown>[]> = { -readonly [K in keyof F]: F[K] extends Figure<infer T> ? T : never };

/** The values of every figure, whole only when each of them is. */
export function allWhole<const F extends readonly Figure<unknown>[]>(...figures: F): Figure<Values<F>> {
  const values: unknown[] = [];
  for (const figure of figures) {
    if (!figure.whole) return waiting;
    values.push(figure.value);
  }
  return whole(values as Values<F>);
}
