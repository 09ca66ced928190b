import type { AnswerOf, ArgsOf, EventOf, HostCommand, StreamingHostCommand } from "./commands";
import { send, sendStreaming } from "./transport";

/** The arguments, which may be left out when the command takes none it requires. */
type ArgList<K extends HostCommand> = Record<string, never> extends ArgsOf<K> ? [args?: ArgsOf<K>] : [args: ArgsOf<K>];

/**
 * Calls a host command or shell operation. Resolves with its answer;
 * rejects with a HostError carrying the host's text.
 */
export async function invoke<K extends HostCommand>(cmd: K, ...[args]: ArgList<K>): Promise<AnswerOf<K>> {
  return (await send(cmd, { ...args })) as AnswerOf<K>;
}

/** As `invoke`, for a command that streams events before its answer; each goes to `onEvent` as it arrives. */
export async function invokeStreaming<K extends StreamingHostCommand>(
  cmd: K,
  args: ArgsOf<K>,
  onEvent: (event: EventOf<K>) => void,
): Promise<AnswerOf<K>> {
  return (await sendStreaming(cmd, { ...args }, (event) => onEvent(event as EventOf<K>))) as AnswerOf<K>;
}
