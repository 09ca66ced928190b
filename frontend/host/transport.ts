// How the page reaches the host: the desktop window's script-message handler,
// or loopback HTTP (a browser page opened with ?token=..., or Node with
// QUINTAVO_URL). Every answer is {ok, value} or {ok, error}; a failure is
// always rejected as a HostError carrying the host's text and the command,
// an AnswerLost when the call went out and no readable answer came back.
import { AnswerLost, HostError } from "./errors";

export type HostAnswer = { ok: true; value: unknown } | { ok: false; error: string };

interface DesktopHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface LoopbackTarget {
  origin: string;
  token: string;
}

const TOKEN_KEY = "quintavo-session-token";

/** One id per page load: the host drops what a page held when it goes away. */
export const pageId: string = randomId();

let override: LoopbackTarget | null = null;

function randomId(): string {
  const c = globalThis.crypto as Crypto | undefined;
  if (c && typeof c.randomUUID === "function") return c.randomUUID();
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

function desktopHandler(): DesktopHandler | null {
  const w = globalThis as unknown as { webkit?: { messageHandlers?: { quintavo?: DesktopHandler } } };
  return w.webkit?.messageHandlers?.quintavo ?? null;
}

/** Parses a QUINTAVO_URL value ("http://127.0.0.1:PORT/?token=TOKEN"). */
export function parseHostUrl(url: string): LoopbackTarget {
  const parsed = new URL(url);
  const token = parsed.searchParams.get("token");
  if (!token) throw new Error("QUINTAVO_URL sem token");
  return { origin: parsed.origin, token };
}

/** Points every later call at another host (tests that start their own). */
export function useHost(url: string | null): void {
  override = url ? parseHostUrl(url) : null;
}

function loopbackTarget(): LoopbackTarget | null {
  if (override) return override;
  const env = (globalThis as { process?: { env?: Record<string, string | undefined> } }).process?.env;
  if (env?.QUINTAVO_URL) return parseHostUrl(env.QUINTAVO_URL);
  if (typeof location !== "undefined" && location.protocol === "http:") {
    const fromQuery = new URLSearchParams(location.search).get("token");
    let token = fromQuery;
    try {
      if (fromQuery) sessionStorage.setItem(TOKEN_KEY, fromQuery);
      else token = sessionStorage.getItem(TOKEN_KEY);
    } catch {
      // storage unavailable: the query string alone serves
    }
    if (token) return { origin: location.origin, token };
  }
  return null;
}

export type TransportKind = "desktop" | "loopback" | "none";

export function transportKind(): TransportKind {
  if (desktopHandler()) return "desktop";
  return loopbackTarget() ? "loopback" : "none";
}

export const invalidAnswerText = "Resposta inválida do Quintavo";
const unreachableText = "Não foi possível falar com o Quintavo";

/** A read of the answer; a connection cut meanwhile rejects as an answer lost. */
async function unlessCut<T>(cmd: string, read: () => Promise<T>): Promise<T> {
  try {
    return await read();
  } catch {
    throw new AnswerLost(cmd, unreachableText);
  }
}

function parsed(cmd: string, text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    throw new AnswerLost(cmd, invalidAnswerText);
  }
}

function settle(cmd: string, answer: unknown): unknown {
  const a = (typeof answer === "string" ? parsed(cmd, answer) : answer) as HostAnswer;
  if (a && a.ok === true) return a.value;
  if (a && typeof a.error === "string") throw new HostError(cmd, a.error);
  throw new AnswerLost(cmd, invalidAnswerText);
}

/** Where the window's large answers may come from: the host's own server on loopback. */
function isLoopbackAddress(address: string): boolean {
  try {
    const url = new URL(address);
    return url.protocol === "http:" && url.hostname === "127.0.0.1";
  } catch {
    return false;
  }
}

/**
 * The window's reply: the answer's text, or for a large answer
 * {answer: ADDRESS, token: TOKEN}, fetched once from the host's server on
 * 127.0.0.1 with the token and parsed from its bytes.
 */
async function windowAnswer(cmd: string, reply: unknown): Promise<unknown> {
  const answer = typeof reply === "string" ? parsed(cmd, reply) : reply;
  if (answer === null || typeof answer !== "object" || "ok" in answer) return answer;
  const { answer: address, token } = answer as { answer?: unknown; token?: unknown };
  if (typeof address !== "string") return answer;
  if (typeof token !== "string" || !isLoopbackAddress(address)) throw new AnswerLost(cmd, invalidAnswerText);
  let response: Response;
  try {
    response = await fetch(address, { cache: "no-store", headers: { "X-Quintavo-Token": token } });
  } catch (e) {
    console.error(`${cmd}: a resposta grande não pôde ser buscada`, e);
    throw new AnswerLost(cmd, unreachableText);
  }
  if (!response.ok) {
    console.error(`${cmd}: a resposta grande foi recusada (${response.status})`);
    throw new AnswerLost(cmd, unreachableText);
  }
  try {
    return await response.json();
  } catch {
    throw new AnswerLost(cmd, invalidAnswerText);
  }
}

export async function send(cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const desktop = desktopHandler();
  if (desktop) {
    const reply = await unlessCut(cmd, () => desktop.postMessage({ cmd, args, page: pageId }));
    return settle(cmd, await windowAnswer(cmd, reply));
  }
  const response = await postLoopback(cmd, args);
  return settle(cmd, await unlessCut(cmd, () => response.text()));
}

async function postLoopback(cmd: string, args: Record<string, unknown>): Promise<Response> {
  const target = loopbackTarget();
  if (!target) throw new HostError(cmd, "O Quintavo não está disponível nesta página");
  let response: Response;
  try {
    response = await fetch(`${target.origin}/ipc/invoke`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        "X-Quintavo-Token": target.token,
        "X-Quintavo-Page": pageId,
      },
      body: JSON.stringify({ cmd, args }),
    });
  } catch {
    // The request may have reached the host before the connection failed.
    throw new AnswerLost(cmd, unreachableText);
  }
  if (response.status === 403) throw new HostError(cmd, "Acesso negado pelo Quintavo");
  return response;
}

/**
 * Like `send`, for an operation that streams events before its answer: over
 * loopback the answer is NDJSON, one event per line and the usual answer
 * last; in the window the events come as DOM events of the call's stream.
 * Each event goes to `onEvent` as it arrives. A plain answer has no events.
 */
export async function sendStreaming(
  cmd: string,
  args: Record<string, unknown>,
  onEvent: (event: unknown) => void,
): Promise<unknown> {
  const desktop = desktopHandler();
  if (desktop) return settle(cmd, await windowAnswer(cmd, await postStreaming(desktop, cmd, args, onEvent)));
  const lines = splitLines(cmd, await postLoopback(cmd, args));
  let answer: unknown = undefined;
  for await (const line of lines) {
    const value = parsed(cmd, line);
    // The answer is the object with `ok`; every other line is an event, handed on as its newline arrives.
    if (isAnswer(value)) answer = value;
    else if (answer === undefined) onEvent(value);
  }
  if (answer === undefined) throw new AnswerLost(cmd, invalidAnswerText);
  return settle(cmd, answer);
}

const isAnswer = (value: unknown): boolean => typeof value === "object" && value !== null && "ok" in value;

/** The window's events of one stream arrive as "quintavo:event" DOM events, ahead of the reply. */
async function postStreaming(
  desktop: DesktopHandler,
  cmd: string,
  args: Record<string, unknown>,
  onEvent: (event: unknown) => void,
): Promise<unknown> {
  const stream = randomId();
  const target = globalThis as unknown as EventTarget;
  const listener = (e: Event) => {
    const detail = (e as CustomEvent<{ stream?: string; event?: unknown }>).detail;
    if (detail && detail.stream === stream) onEvent(detail.event);
  };
  target.addEventListener("quintavo:event", listener);
  try {
    return await unlessCut(cmd, () => desktop.postMessage({ cmd, args, page: pageId, stream }));
  } finally {
    target.removeEventListener("quintavo:event", listener);
  }
}

async function* splitLines(cmd: string, response: Response): AsyncGenerator<string> {
  if (!response.body) {
    for (const line of (await unlessCut(cmd, () => response.text())).split("\n")) if (line.trim() !== "") yield line;
    return;
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let pending = "";
  for (;;) {
    const { value, done } = await unlessCut(cmd, () => reader.read());
    pending += decoder.decode(value ?? new Uint8Array(), { stream: !done });
    let cut = pending.indexOf("\n");
    while (cut >= 0) {
      const line = pending.slice(0, cut);
      pending = pending.slice(cut + 1);
      if (line.trim() !== "") yield line;
      cut = pending.indexOf("\n");
    }
    if (done) break;
  }
  if (pending.trim() !== "") yield pending;
}
