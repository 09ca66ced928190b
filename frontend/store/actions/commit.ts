// The write step of an action: one transaction, and on a failure the
// "nothing was changed" notice before the rejection reaches the caller, or,
// when the commit's answer was lost, the notice that the write may be stored.
import type { Db } from "../../data/db";
import { commitUnconfirmed, unconfirmedWriteText } from "../../host/errors";
import type { ToastType } from "../toast";
import { saveFailedText, type ActionRoot } from "./actionRoot";

/** The notice of a failed write: `saveFailedText`, or `unconfirmedWriteText` for a commit whose answer was lost. */
export function writeFailedText(failure: unknown): string {
  return commitUnconfirmed(failure) ? unconfirmedWriteText : saveFailedText;
}

/** Runs `work` in one transaction; a failure rolls back, shows `writeFailedText` of it and rejects. */
export async function commitOrFail<T>(root: ActionRoot, work: (tx: Db) => Promise<T>): Promise<T> {
  try {
    return await root.transaction(work);
  } catch (failure) {
    root.failed(failure, writeFailedText(failure));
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
  failText: (failure: unknown) => string = writeFailedText,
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

