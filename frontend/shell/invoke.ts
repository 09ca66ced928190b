import { send } from "./transport";

/**
 * Calls a host command or shell operation. Resolves with its JSON answer;
 * rejects with the failure text itself (a string).
 */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return send(cmd, args) as Promise<T>;
}
