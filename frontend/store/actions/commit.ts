// The write step of an action: one transaction, and on a failure the
// "nothing was changed" notice before the rejection reaches the caller.
import type { Db } from "../../data/db";
import type { ToastType } from "../toast";
import { saveFailedText, type ActionRoot } from "./actionRoot";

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

/** A check on what the transaction read: thrown inside it to roll it back, then shown as a notice (an error's by default). */
export class Refusal extends Error {
  constructor(
    message: string,
    readonly tone: ToastType = "error",
  ) {
    super(message);
  }
}

export const REFUSED: unique symbol = Symbol("refused");

/**
 * As `commitOrFail`, except that a `Refusal` thrown by `work` rolls back,
 * shows its notice and answers `REFUSED`. Another failure
 * shows `failText` of it and rejects.
 */
export async function commitOrRefuse<T>(
  root: ActionRoot,
  work: (tx: Db) => Promise<T>,
  failText: (failure: unknown) => string = () => saveFailedText,
): Promise<T | typeof REFUSED> {
  try {
    return await root.transaction(work);
  } catch (failure) {
    if (failure instanceof Refusal) {
      root.notify(failure.message, failure.tone);
      return REFUSED;
    }
    root.failed(failure, failText(failure));
    throw failure;
  }
}

/** "s" after a count other than 1. */
export function pluralS(n: number): string {
  return n === 1 ? "" : "s";
}

