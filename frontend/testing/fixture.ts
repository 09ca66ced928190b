// Schema changes for tests (a trigger that makes chosen writes fail, and its
// removal). The page's own statements may not create, drop or alter anything,
// so the test host runs these through an operation of its own, which only a
// build with QUINTAVO_TEST_FIXTURES=ON has (scripts/run-tests.sh makes one).
import { CONNECTION } from "../data/db";
import { HostError } from "../host/errors";
import { send } from "../host/transport";

/** Runs `sql` (one or more statements) on the test host's database. */
export async function fixture(sql: string): Promise<void> {
  try {
    // A test build's operation, outside the page's map of commands.
    await send("shell:sql.fixture", { db: CONNECTION, query: sql });
  } catch (failure) {
    if (failure instanceof HostError && failure.message === "Operação não permitida: shell:sql.fixture")
      throw new Error("build/quintavo foi compilado sem QUINTAVO_TEST_FIXTURES=ON, que os testes da página pedem");
    throw failure;
  }
}
