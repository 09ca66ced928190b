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

/** The text of a failure that carries none, where the screen has no text of its own. */
export const unknownFailureText = "Falha desconhecida";

export interface ErrorTextOptions {
  /** A refusal of the SQL bridge reads as `fallback` (the action's own text says more than the engine's). */
  hideSqlRefusal?: boolean;
}

/** A HostError's or an Error's message, a string as itself; else (or when blank) `fallback`. */
export function errorText(failure: unknown, fallback: string, options: ErrorTextOptions = {}): string {
  if (options.hideSqlRefusal && failure instanceof HostError && failure.command.startsWith("shell:sql.")) return fallback;
  const text = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
  return text.trim() === "" ? fallback : text;
}
