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
    const path = await invoke<string>("shell:sql.load", { db: connection });
    return new SqlDatabase(path);
  }

  execute(query: string, values: unknown[] = [], tx?: string): Promise<ExecuteResult> {
    return invoke<ExecuteResult>("shell:sql.execute", { db: this.path, query, values, ...(tx ? { tx } : {}) });
  }

  select<T = Record<string, unknown>>(query: string, values: unknown[] = [], tx?: string): Promise<T[]> {
    return invoke<T[]>("shell:sql.select", { db: this.path, query, values, ...(tx ? { tx } : {}) });
  }

  /**
   * Runs `statements` in order in one call, all or none: inside `tx` when
   * given (a failure undoes only these statements, the transaction stays
   * open), else in one transaction of their own. Rejects with the first
   * failure's text; answers one result per statement.
   */
  batch(statements: SqlStatement[], tx?: string): Promise<ExecuteResult[]> {
    return invoke<ExecuteResult[]>("shell:sql.batch", { db: this.path, statements, ...(tx ? { tx } : {}) });
  }

  async begin(): Promise<string> {
    const { tx } = await invoke<{ tx: string }>("shell:sql.begin", { db: this.path });
    return tx;
  }

  commit(tx: string): Promise<void> {
    return invoke<void>("shell:sql.commit", { tx });
  }

  rollback(tx: string): Promise<void> {
    return invoke<void>("shell:sql.rollback", { tx });
  }

  close(): Promise<boolean> {
    return invoke<boolean>("shell:sql.close", { db: this.path });
  }
}
