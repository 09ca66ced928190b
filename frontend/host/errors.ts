// The page's one error of a host call, and the one way a failure becomes the
// text an operator reads.

/** A host call that failed: `message` is the host's text as it sent it. */
export class HostError extends Error {
  constructor(
    /** The command or shell operation that was called. */
    readonly command: string,
    message: string,
  ) {
    super(message);
    this.name = "HostError";
  }
}

/**
 * A call that went out and whose answer did not arrive whole (the connection
 * cut, the reply unreadable): unlike a refusal the host answered, the host
 * may have carried it out.
 */
export class AnswerLost extends HostError {
  constructor(command: string, message: string) {
    super(command, message);
    this.name = "AnswerLost";
  }
}

/** True for a commit whose answer was lost: its writes may be stored, or not. */
export function commitUnconfirmed(failure: unknown): boolean {
  return failure instanceof AnswerLost && failure.command === "shell:sql.commit";
}

/** Shown for a write whose commit answer was lost, where the action has no text of its own. */
export const unconfirmedWriteText = "Não foi possível confirmar se a alteração foi gravada. Confira antes de fazer de novo.";

/** The text of a failure that carries none, where the screen has no text of its own. */
export const unknownFailureText = "Falha desconhecida";

export interface ErrorTextOptions {
  /** A refusal of the SQL bridge reads as `fallback` (the action's own text says more than the engine's). */
  hideSqlRefusal?: boolean;
  /** The text of a commit whose answer was lost (default `unconfirmedWriteText`). */
  unconfirmed?: string;
}

/**
 * A HostError's or an Error's message, a string as itself; else (or when
 * blank) `fallback`. A commit whose answer was lost reads as unconfirmed,
 * never as a failure: what it wrote may be stored.
 */
export function errorText(failure: unknown, fallback: string, options: ErrorTextOptions = {}): string {
  if (commitUnconfirmed(failure)) return options.unconfirmed ?? unconfirmedWriteText;
  if (options.hideSqlRefusal && failure instanceof HostError && failure.command.startsWith("shell:sql.")) return fallback;
  const text = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
  return text.trim() === "" ? fallback : text;
}
