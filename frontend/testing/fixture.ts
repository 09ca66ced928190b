// Schema changes for tests (a trigger that makes chosen writes fail, and its
// removal), and the work one read does. The page's own statements may not
// create, drop or alter anything, so the test host runs these through an
// operation of its own, which only a build with QUINTAVO_TEST_FIXTURES=ON has
// (scripts/run-tests.sh makes one).
import { CONNECTION } from "../data/db";
import { HostError } from "../host/errors";
import { send } from "../host/transport";

async function sendFixture(args: Record<string, unknown>): Promise<unknown> {
  try {
    // A test build's operation, outside the page's map of commands.
    return await send("shell:sql.fixture", { db: CONNECTION, ...args });
  } catch (failure) {
    if (failure instanceof HostError && failure.message === "Operação não permitida: shell:sql.fixture")
      throw new Error("build/quintavo foi compilado sem QUINTAVO_TEST_FIXTURES=ON, que os testes da página pedem");
    throw failure;
  }
}

/** Runs `sql` (one or more statements) on the test host's database. */
export async function fixture(sql: string): Promise<void> {
  await sendFixture({ query: sql });
}

/** What one read did on the test host's database: the rows it answered and the engine's steps for them. */
export interface StatementWork {
  rows: number;
  steps: number;
}

/**
 * Runs one page statement with its `$N` values on a connection of its own and
 * answers its work, counted by the engine (not by a clock).
 */
export async function statementWork(query: string, values: unknown[] = []): Promise<StatementWork> {
  return (await sendFixture({ query, values })) as StatementWork;
}
