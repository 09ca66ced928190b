import { afterEach, describe, expect, it, vi } from "vitest";
import { AnswerLost, HostError } from "./errors";
import { send, sendStreaming } from "./transport";

// The window's side of a call: the script-message reply is the answer's text,
// or for a large answer the address on 127.0.0.1 and the token the page
// fetches it with, once.
const unreachable = "Não foi possível falar com o Quintavo";
const invalid = "Resposta inválida do Quintavo";

function inWindow(reply: string, fetched: Record<string, () => Response>) {
  const g = globalThis as unknown as Record<string, unknown>;
  const saved = g.webkit;
  const asked: string[] = [];
  g.webkit = { messageHandlers: { quintavo: { postMessage: async () => reply } } };
  vi.stubGlobal("fetch", async (path: string, init?: RequestInit) => {
    asked.push(`${path} ${new Headers(init?.headers).get("X-Quintavo-Token")}`);
    const answer = fetched[path];
    if (!answer) throw new TypeError("Load failed");
    return answer();
  });
  return {
    asked,
    restore() {
      g.webkit = saved;
      vi.unstubAllGlobals();
    },
  };
}

const json = (text: string, status = 200) => () => new Response(text, { status, headers: { "Content-Type": "application/json" } });
const path = "http://127.0.0.1:41234/ipc/answer/00112233445566778899aabbccddeeff";
const token = "0123456789abcdef";
const named = JSON.stringify({ answer: path, token });

describe("calls from the window", () => {
  let restore = () => {};
  afterEach(() => restore());

  it.each([
    ["a small answer, from the reply", '{"ok":true,"value":[1,2]}', {}, [1, 2], []],
    ["a value that has an `answer` key, not fetched", '{"ok":true,"value":{"answer":"/x"}}', {}, { answer: "/x" }, []],
    ["a large answer, fetched with the token from the address it names", named, { [path]: json('{"ok":true,"value":{"n":3}}') }, { n: 3 }, [`${path} ${token}`]],
  ])("takes %s", async (_label, reply, fetched, value, asked) => {
    const window = inWindow(reply, fetched);
    restore = window.restore;
    expect(await send("shell:sql.select", {})).toEqual(value);
    expect(window.asked).toEqual(asked);
  });

  // A refusal the host answered is told apart from an answer that never arrived whole.
  it.each([
    ["a fetched failure", { [path]: json('{"ok":false,"error":"Tabela inexistente"}') }, "Tabela inexistente", false],
    ["a path already taken", { [path]: json("", 404) }, unreachable, true],
    ["a fetch that fails", {}, unreachable, true],
    ["bytes that are not JSON", { [path]: json('{"ok":true,"value":[1,') }, invalid, true],
    ["a refused token", { [path]: json("", 403) }, unreachable, true],
  ])("rejects %s with a HostError", async (_label, fetched, text, lost) => {
    const window = inWindow(named, fetched);
    restore = window.restore;
    const failure = await send("shell:sql.select", {}).catch((e) => e);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: "shell:sql.select", message: text });
    expect(failure instanceof AnswerLost).toBe(lost);
  });

  // The token goes to the host's loopback server only.
  it.each([
    ["an address of another host", { answer: "http://192.168.0.9:41234/ipc/answer/00", token }],
    ["an address over https", { answer: "https://127.0.0.1:41234/ipc/answer/00", token }],
    ["a path of the page's own scheme", { answer: "/ipc/answer/00", token }],
    ["an address without its token", { answer: path }],
  ])("does not fetch %s", async (_label, reply) => {
    const window = inWindow(JSON.stringify(reply), { [path]: json('{"ok":true,"value":1}') });
    restore = window.restore;
    const failure = await send("shell:sql.select", {}).catch((e) => e);
    expect(failure).toBeInstanceOf(AnswerLost);
    expect(failure).toMatchObject({ message: invalid });
    expect(window.asked).toEqual([]);
  });

  it("rejects a reply that never came as an answer lost", async () => {
    const g = globalThis as unknown as Record<string, unknown>;
    const saved = g.webkit;
    g.webkit = { messageHandlers: { quintavo: { postMessage: () => Promise.reject(new Error("web view gone")) } } };
    restore = () => {
      g.webkit = saved;
    };
    const failure = await send("shell:sql.commit", { tx: "t" }).catch((e) => e);
    expect(failure).toBeInstanceOf(AnswerLost);
    expect(failure).toMatchObject({ command: "shell:sql.commit", message: unreachable });
  });

  it("fetches a streaming call's large answer too", async () => {
    const window = inWindow(named, { [path]: json('{"ok":true,"value":"feito"}') });
    restore = window.restore;
    const target = new EventTarget();
    vi.stubGlobal("addEventListener", target.addEventListener.bind(target));
    vi.stubGlobal("removeEventListener", target.removeEventListener.bind(target));
    expect(await sendStreaming("shell:updater.downloadAndInstall", {}, () => {})).toBe("feito");
  });
});
