// A list read from the database a page at a time: the rows read so far for
// one filter, the next page asked for when the list nears its end, all of it
// read again from the start after a write.
import { waiting, whole, type Figure } from "../domain/figure";
import { errorText } from "../host/errors";

export interface Page<T, C> {
  rows: readonly T[];
  /** Where the next page starts; null after the last one. */
  next: C | null;
}

/** Reads the page after `after` (null: the first), of about `size` rows. */
export type PageReader<T, C> = (after: C | null, size: number) => Promise<Page<T, C>>;

export interface ListPagesView<T> {
  /** The rows read so far: waiting until the first page answers. */
  rows: Figure<readonly T[]>;
  /** Whether pages remain to be read. */
  more: boolean;
  /** Whether a page is being read. */
  reading: boolean;
  /** The last read's failure, in Portuguese; empty when it went well. */
  failed: string;
}

export interface ListPagesOptions {
  pageSize: number;
  /** What the list says when a read fails. */
  failedText: string;
  /** Where a failure's detail goes. */
  log?: (failure: unknown) => void;
}

/**
 * The pages of one filter. `more` reads the next page, once at a time;
 * `reread` reads the list again from its start, as many rows as it holds,
 * and an answer asked for before it (or before `close`) is let go.
 */
export class ListPages<T, C> {
  private rows: readonly T[] = [];
  private next: C | null = null;
  private started = false;
  private reading = false;
  private failed = "";
  /** Counts the rereads and the close: an answer of an earlier one is stale. */
  private generation = 0;
  private shown: Figure<readonly T[]> = waiting;
  private view: ListPagesView<T>;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly read: PageReader<T, C>,
    private readonly options: ListPagesOptions,
  ) {
    this.view = this.viewOf();
    this.load(null, options.pageSize, false);
  }

  /** The list as shown now: the same object until it changes. */
  readonly get = (): ListPagesView<T> => this.view;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  /** Reads the next page, unless one is being read or none remains. */
  more(): void {
    if (this.reading || !this.started || this.next === null) return;
    this.load(this.next, this.options.pageSize, true);
  }

  /** Reads the list again from its start (the held rows stay shown until it answers). */
  reread(): void {
    this.generation += 1;
    this.reading = false;
    this.load(null, Math.max(this.options.pageSize, this.rows.length), false);
  }

  /** Lets every answer still to come go. */
  close(): void {
    this.generation += 1;
    this.listeners.clear();
  }

  private load(after: C | null, size: number, append: boolean): void {
    const generation = this.generation;
    this.reading = true;
    this.failed = "";
    this.changed();
    this.read(after, size).then(
      (page) => {
        if (generation !== this.generation) return;
        this.rows = append ? [...this.rows, ...page.rows] : page.rows;
        this.shown = whole(this.rows);
        this.next = page.next;
        this.started = true;
        this.reading = false;
        this.changed();
      },
      (failure: unknown) => {
        if (generation !== this.generation) return;
        this.options.log?.(failure);
        this.reading = false;
        this.failed = errorText(failure, this.options.failedText, { hideSqlRefusal: true });
        this.changed();
      },
    );
  }

  private viewOf(): ListPagesView<T> {
    return {
      rows: this.shown,
      more: !this.started || this.next !== null,
      reading: this.reading,
      failed: this.failed,
    };
  }

  private changed(): void {
    this.view = this.viewOf();
    for (const listener of this.listeners) listener();
  }
}
