// The front-end's one database handle, and transactions over it.
import { SqlDatabase, type ExecuteResult, type SqlStatement } from "../host/sql";

export const CONNECTION = "sqlite:quintavo.db";

/**
 * What every data function runs its statements on: the database itself
 * (each statement commits on its own), or one open transaction of it.
 */
export class Db {
  constructor(
    readonly sql: SqlDatabase,
    /** The bridge's transaction id, null outside a transaction. */
    readonly tx: string | null = null,
  ) {}

  execute(query: string, values: unknown[] = []): Promise<ExecuteResult> {
    return this.sql.execute(query, values, this.tx ?? undefined);
  }

  /** `dictionary`: the columns whose values repeat over many rows (see `SqlDatabase.select`). */
  select<T = Record<string, unknown>>(query: string, values: unknown[] = [], dictionary?: readonly string[]): Promise<T[]> {
    return this.sql.select<T>(query, values, this.tx ?? undefined, dictionary);
  }

  /**
   * Writes whose answers nobody reads in between, in one call: inside this
   * handle's transaction, or in one transaction of their own. All or none.
   */
  async batch(statements: SqlStatement[]): Promise<ExecuteResult[]> {
    if (statements.length === 0) return [];
    return this.sql.batch(statements, this.tx ?? undefined);
  }
}

let dbHandle: Db | null = null;
let pending: Promise<Db> | null = null;

/**
 * The handle of "sqlite:quintavo.db", loaded on first use and kept for the
 * life of the page. Calls made while a load is pending share it; a failed
 * load rejects with the bridge's text and leaves the next call to load again.
 */
export function getDb(): Promise<Db> {
  if (dbHandle) return Promise.resolve(dbHandle);
  if (!pending) {
    pending = SqlDatabase.load(CONNECTION).then(
      (sql) => {
        dbHandle = new Db(sql);
        pending = null;
        return dbHandle;
      },
      (failure) => {
        pending = null;
        throw failure;
      },
    );
  }
  return pending;
}

/** The handle a data function runs on: the one given, else `getDb()`. */
export function handleOf(db: Db | undefined): Promise<Db> {
  return db ? Promise.resolve(db) : getDb();
}

/**
 * Runs `work` inside one transaction and commits when it answers; any
 * failure rolls everything back and rejects with that failure. Given a handle
 * that is already in a transaction, `work` joins it: the outer call commits.
 */
export async function withTransaction<T>(work: (tx: Db) => Promise<T>, db?: Db): Promise<T> {
  const base = await handleOf(db);
  if (base.tx) return work(base);
  const tx = new Db(base.sql, await base.sql.begin());
  let result: T;
  try {
    result = await work(tx);
  } catch (failure) {
    await base.sql.rollback(tx.tx!).catch(() => undefined);
    throw failure;
  }
  try {
    await base.sql.commit(tx.tx!);
  } catch (failure) {
    // A refused commit must not keep the write lock until the idle timeout.
    // (One whose answer was lost may have been stored: its failure goes on
    // as it is, and the rollback then finds nothing to undo.)
    await base.sql.rollback(tx.tx!).catch(() => undefined);
    throw failure;
  }
  return result;
}

/** "$1,$2,…,$n": one numbered placeholder per value of a list. */
export function placeholders(count: number): string {
  return Array.from({ length: count }, (_, i) => `$${i + 1}`).join(",");
}
