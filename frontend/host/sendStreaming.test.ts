// The streaming bridge call: events line by line before the answer, whatever
// the chunking, and a plain answer with no events; against a loopback stand-in
// for the host's NDJSON reply, and against the real host.
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { HostError } from "./errors";
import { invokeStreaming } from "./invoke";
import { sendStreaming, useHost } from "./transport";

let server: Server;
let origin = "";
/** What the stand-in sends, in order: a text is written as one chunk, a function is awaited before going on. */
let chunks: (string | (() => Promise<void>))[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    req.resume();
    req.on("end", async () => {
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      for (const chunk of chunks) {
        if (typeof chunk === "function") await chunk();
        else res.write(chunk);
        await new Promise((ok) => setTimeout(ok, 5));
      }
      res.end();
    });
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
});
afterAll(() => new Promise<void>((ok) => server.close(() => ok())));

async function run(parts: typeof chunks, onEvent: (event: unknown) => void = () => {}) {
  chunks = parts;
  useHost(`${origin}/?token=t`);
  const events: unknown[] = [];
  try {
    const value = await invokeStreaming("shell:updater.downloadAndInstall", {}, (e) => {
      events.push(e);
      onEvent(e);
    });
    return { events, value };
  } catch (failure) {
    return { events, failure };
  } finally {
    useHost(null);
  }
}

const started = '{"event":"Started","data":{"contentLength":800}}';
const progress = '{"event":"Progress","data":{"chunkLength":200}}';

describe("sendStreaming", () => {
  it.each([
    ["one line per chunk", [`${started}\n`, `${progress}\n`, '{"ok":true,"value":null}\n']],
    ["lines cut across chunks", [started.slice(0, 9), `${started.slice(9)}\n${progress.slice(0, 20)}`, `${progress.slice(20)}\n{"ok":true,`, '"value":null}']],
  ])("hands each event over before the answer: %s", async (_case, parts) => {
    const { events, value, failure } = await run(parts);
    expect(failure).toBeUndefined();
    expect(value).toBeNull();
    expect(events).toEqual([JSON.parse(started), JSON.parse(progress)]);
  });

  it("hands a complete event over while the host pauses before its next line", async () => {
    // The host stops after the progress line until the page has seen it (or 1.5 s pass).
    const seen: string[] = [];
    let release = () => {};
    const paused = new Promise<void>((ok) => (release = ok));
    const pause = async () => {
      await Promise.race([paused, new Promise((ok) => setTimeout(ok, 1500))]);
      seen.push("answer sent");
    };
    const { events, value } = await run([`${started}\n`, `${progress}\n`, pause, '{"ok":true,"value":null}\n'], (e) => {
      seen.push((e as { event: string }).event);
      if ((e as { event: string }).event === "Progress") release();
    });
    expect(value).toBeNull();
    expect(events).toHaveLength(2);
    expect(seen).toEqual(["Started", "Progress", "answer sent"]);
  });

  it.each([
    ["a line that is not JSON", [`${started}\n`, "{oops\n", '{"ok":true,"value":null}\n']],
    ["no answer after the events", [`${started}\n`, `${progress}\n`]],
  ])("rejects with the transport's text on %s", async (_case, parts) => {
    const { failure } = await run(parts);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: "shell:updater.downloadAndInstall", message: "Resposta inválida do Quintavo" });
  });

  it("rejects with the host's text after the events it sent", async () => {
    const { events, failure } = await run([`${started}\n`, '{"ok":false,"error":"Assinatura inválida"}\n']);
    expect(events).toHaveLength(1);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ command: "shell:updater.downloadAndInstall", message: "Assinatura inválida" });
  });

  it("in the window, takes the events of its own stream only, until the reply", async () => {
    const target = new EventTarget();
    const g = globalThis as unknown as Record<string, unknown>;
    const saved = { addEventListener: g.addEventListener, removeEventListener: g.removeEventListener, webkit: g.webkit };
    const fire = (stream: unknown, event: unknown) =>
      target.dispatchEvent(new CustomEvent("quintavo:event", { detail: { stream, event } }));
    let sent: Record<string, unknown> = {};
    g.addEventListener = target.addEventListener.bind(target);
    g.removeEventListener = target.removeEventListener.bind(target);
    g.webkit = {
      messageHandlers: {
        quintavo: {
          async postMessage(message: Record<string, unknown>) {
            sent = message;
            fire(message.stream, JSON.parse(started));
            fire("another call", JSON.parse(progress));
            fire(message.stream, JSON.parse(progress));
            return '{"ok":true,"value":null}';
          },
        },
      },
    };
    try {
      const events: unknown[] = [];
      expect(await sendStreaming("shell:updater.downloadAndInstall", { version: "1.2.0" }, (e) => events.push(e))).toBeNull();
      expect(sent).toMatchObject({ cmd: "shell:updater.downloadAndInstall", args: { version: "1.2.0" } });
      expect(typeof sent.stream).toBe("string");
      expect(events).toEqual([JSON.parse(started), JSON.parse(progress)]);
      fire(sent.stream, JSON.parse(progress)); // after the reply: nobody listens
      expect(events).toHaveLength(2);
    } finally {
      Object.assign(g, saved);
    }
  });

  it("takes a plain answer from the real host as the answer, with no event", async () => {
    const events: unknown[] = [];
    expect(await sendStreaming("shell:app.version", {}, (e) => events.push(e))).toBe("1.1.81");
    expect(events).toEqual([]);
  });
});
