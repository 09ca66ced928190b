// What the finance and customer action tests share: a root started on the
// file's database with its actions, every notice with its type, and a trigger
// that refuses chosen writes.
import type { FreshDb } from "../../../data/testing/freshDb";
import { actionsFor, type ActionHarness } from "../../../testing/actionHarness";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../../testing/rootHarness";

export interface FinanceRoot extends ActionHarness {
  root: TestRoot;
  /** The actions by name, loosely typed for the tests. */
  act: Record<string, (...args: any[]) => Promise<any>>;
  /** Every notice shown, as [message, type], in order. */
  notices: [string, string][];
}

const started: TestRoot[] = [];

/** A root on the file's database (not seeded) with its actions bound. */
export async function startFinanceRoot(storage: Record<string, string> = {}): Promise<FinanceRoot> {
  const root = await startRoot(new MemoryStorage(storage), { data: { seedIfEmpty: async () => undefined } });
  started.push(root);
  const notices: [string, string][] = [];
  let last: unknown = null;
  root.store.subscribe(() => {
    const toast = root.store.get().toast;
    if (toast && toast !== last) notices.push([toast.msg, toast.type]);
    last = toast;
  });
  const harness = actionsFor(root);
  return { ...harness, root, act: harness.actions as unknown as FinanceRoot["act"], notices };
}

export function detachFinanceRoots(): void {
  while (started.length) started.pop()!.detach();
}


/** Empties the tables a test fills, so each test starts from the same rows. */
export async function emptyTables(fresh: FreshDb, tables: readonly string[]): Promise<void> {
  for (const table of tables) await fresh.db.execute(`DELETE FROM ${table}`);
}

export { refuseWrites } from "../../../data/testing/refuseWrites";
