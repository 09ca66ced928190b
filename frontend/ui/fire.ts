/**
 * Runs a root action from a button and carries on: the action shows its own
 * notices, and a refusal it rejects with has nothing left for the button to do.
 */
export function fire(result: unknown): void {
  if (result instanceof Promise) result.catch(() => undefined);
}
