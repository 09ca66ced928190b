// Schema changes for tests (a trigger that makes chosen writes fail, and its
// removal). The page's own statements may not create, drop or alter anything,
// so the test host runs these through an operation of its own, which only a
// build with QUINTAVO_TEST_FIXTURES=ON has (scripts/run-tests.sh makes one).
import { CONNECTION } from "../data/db";
import { invoke } from "../shell/invoke";

/** Runs `sql` (one or more statements) on the test host's database. */
export async function fixture(sql: string): Promise<void> {
  try {
    await invoke<null>("shell:sql.fixture", { db: CONNECTION, query: sql });
  } catch (failure) {
    if (failure === "Operação não permitida: shell:sql.fixture")
      throw new Error("build/quintavo foi compilado sem QUINTAVO_TEST_FIXTURES=ON, que os testes da página pedem");
    throw failure;
  }
}
