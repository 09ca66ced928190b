import { HostError } from "./errors";
import { invoke } from "./invoke";
import { invalidAnswerText } from "./transport";

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** One statement of a batch: its text and its `$N` values. */
export interface SqlStatement {
  query: string;
  values?: unknown[];
}

/**
 * A select's rows as the bridge writes them in its columns' shape: each row
 * its values in the columns' order; in a column of `dictionaries` a value
 * other than null is its index in that column's list of distinct values.
 */
export interface ColumnsAnswer {
  columns: string[];
  rows: unknown[][];
  dictionaries: Record<string, unknown[]>;
}

type RowMaker = (values: unknown[], lists: (unknown[] | null)[]) => Record<string, unknown>;

/**
 * The maker of one row's object for these columns: an object literal of
 * them, so every row is built at once in one shape (setting the keys one by
 * one is several times slower on a large answer). Names are written as
 * string literals; "__proto__" as a computed key, an own property as a
 * parsed answer has it.
 */
function rowMaker(columns: readonly string[], lists: readonly (unknown[] | null)[]): RowMaker {
  const fields = columns.map((name, i) => {
    const key = name === "__proto__" ? `[${JSON.stringify(name)}]` : JSON.stringify(name);
    return `${key}: ${lists[i] ? `v[${i}] === null ? null : l[${i}][v[${i}]]` : `v[${i}]`}`;
  });
  return new Function("v", "l", `return {${fields.join(",")}};`) as RowMaker;
}

/** The rows of a columns' answer as objects keyed by column name: the rows the objects' shape gives. */
export function rowsOfColumns<T = Record<string, unknown>>(answer: ColumnsAnswer): T[] {
  const { columns, rows, dictionaries } = answer ?? ({} as ColumnsAnswer);
  const wellFormed =
    Array.isArray(columns) && columns.every((name) => typeof name === "string") && Array.isArray(rows) && dictionaries !== null && typeof dictionaries === "object";
  if (!wellFormed) throw new HostError("shell:sql.select", invalidAnswerText);
  const lists = columns.map((name) => (Object.hasOwn(dictionaries, name) && Array.isArray(dictionaries[name]) ? dictionaries[name] : null));
  const make = rowMaker(columns, lists);
  const out = new Array<T>(rows.length);
  for (let r = 0; r < rows.length; r += 1) out[r] = make(rows[r], lists) as T;
  return out;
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

  /**
   * The rows as objects keyed by column name. With `dictionary` (column
   * names) they travel in the bridge's columns' shape, those columns' values
   * each written once: a smaller answer for many rows that repeat values.
   */
  async select<T = Record<string, unknown>>(query: string, values: unknown[] = [], tx?: string, dictionary?: readonly string[]): Promise<T[]> {
    // The rows' shape is the query's: the caller names it.
    const call = { db: this.path, query, values, ...(tx ? { tx } : {}) };
    if (!dictionary) return (await invoke("shell:sql.select", call)) as T[];
    return rowsOfColumns<T>((await invoke("shell:sql.select", { ...call, shape: "columns", dictionary })) as ColumnsAnswer);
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
