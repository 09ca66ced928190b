// The write step of an action: one transaction, and on a failure the
// "nothing was changed" notice before the rejection reaches the caller.
import type { Db } from "../../data/db";
import type { ActionRoot } from "./actionRoot";

/** Runs `work` in one transaction; a failure rolls back, shows `saveFailedText` and rejects. */
export async function commitOrFail<T>(root: ActionRoot, work: (tx: Db) => Promise<T>): Promise<T> {
  try {
    return await root.transaction(work);
  } catch (failure) {
    root.failed(failure);
    throw failure;
  }
}

/** Shows a refusal as an error notice; true when there was one, so nothing is written. */
export function refusedWith(root: Pick<ActionRoot, "notify">, refusal: string | null): boolean {
  if (refusal === null) return false;
  root.notify(refusal, "error");
  return true;
}

/** "s" after a count other than 1. */
export function pluralS(n: number): string {
  return n === 1 ? "" : "s";
}

/** "{brand} {name}", trimmed; a missing brand leaves the name alone. */
export function productLabel(product: { brand?: string | null; name?: string | null }): string {
  return `${product.brand ?? ""} ${product.name ?? ""}`.trim();
}
