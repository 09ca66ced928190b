import { invoke } from "./invoke";

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** One statement of a batch: its text and its `$N` values. */
export interface SqlStatement {
  query: string;
  values?: unknown[];
}

/** A handle on one database of the SQL bridge; `tx` pins a transaction. */
export class SqlDatabase {
  constructor(readonly path: string) {}

  static async load(connection: string): Promise<SqlDatabase> {
    const path = await invoke("shell:sql.load", { db: connection });
    return new SqlDatabase(path);
  }

  execute(query: string, values: unknown[] = [], tx?: string): Promise<ExecuteResult> {
    return invoke("shell:sql.execute", { db: this.path, query, values, ...(tx ? { tx } : {}) });
  }

  select<T = Record<string, unknown>>(query: string, values: unknown[] = [], tx?: string): Promise<T[]> {
    // The rows' shape is the query's: the caller names it.
    return invoke("shell:sql.select", { db: this.path, query, values, ...(tx ? { tx } : {}) }) as Promise<T[]>;
  }

  /**
   * Runs `statements` in order in one call, all or none: inside `tx` when
   * given (a failure undoes only these statements, the transaction stays
   * open), else in one transaction of their own. Rejects with the first
   * failure's text; answers one result per statement.
   */
  batch(statements: SqlStatement[], tx?: string): Promise<ExecuteResult[]> {
    return invoke("shell:sql.batch", { db: this.path, statements, ...(tx ? { tx } : {}) });
  }

  async begin(): Promise<string> {
    const { tx } = await invoke("shell:sql.begin", { db: this.path });
    return tx;
  }

  async commit(tx: string): Promise<void> {
    await invoke("shell:sql.commit", { tx });
  }

  async rollback(tx: string): Promise<void> {
    await invoke("shell:sql.rollback", { tx });
  }

  async close(): Promise<void> {
    await invoke("shell:sql.close", { db: this.path });
  }
}
