// A test file's own host with a fresh, migrated database, shared by its tests.
import { afterAll, beforeAll } from "vitest";
import { useHost } from "../../host/transport";
import { startHost, type RunningHost } from "../../testing/host";
import { getDb, type Db } from "../db";

export interface FreshDb {
  db: Db;
  host: RunningHost;
  /** The rows a raw query answers, for checking what was stored. */
  rows<T = Record<string, unknown>>(query: string, values?: unknown[]): Promise<T[]>;
  /** The first row a raw query answers. */
  row<T = Record<string, unknown>>(query: string, values?: unknown[]): Promise<T>;
  count(table: string, where?: string, values?: unknown[]): Promise<number>;
}

/** Starts a host for the file's tests (before all) and stops it (after all). */
export function useFreshDb(env: Record<string, string> = {}): FreshDb {
  const fresh = {
    async rows(query: string, values: unknown[] = []) {
      return fresh.db.select(query, values);
    },
    async row(query: string, values: unknown[] = []) {
      return (await fresh.db.select(query, values))[0];
    },
    async count(table: string, where = "1", values: unknown[] = []) {
      const [r] = await fresh.db.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table} WHERE ${where}`, values);
      return r.n;
    },
  } as FreshDb;
  beforeAll(async () => {
    fresh.host = await startHost(env);
    useHost(fresh.host.url);
    fresh.db = await getDb();
  });
  afterAll(async () => {
    useHost(null);
    await fresh.host?.stop();
  });
  return fresh;
}

/** Counts the bridge calls of `cmd` that the page sends while `work` runs, and how it settled. */
export async function countCalls<T>(
  cmd: string,
  work: () => Promise<T>,
): Promise<{ calls: number; value?: T; failure?: unknown }> {
  const realFetch = globalThis.fetch;
  let calls = 0;
  globalThis.fetch = (input, init) => {
    if (typeof init?.body === "string" && JSON.parse(init.body).cmd === cmd) calls += 1;
    return realFetch(input, init);
  };
  try {
    const value = await work();
    return { calls, value };
  } catch (failure) {
    return { calls, failure };
  } finally {
    globalThis.fetch = realFetch;
  }
}
