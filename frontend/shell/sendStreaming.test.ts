// The streaming bridge call: events line by line before the answer, whatever
// the chunking, and a plain answer with no events; against a loopback stand-in
// for the host's NDJSON reply, and against the real host.
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { sendStreaming, useHost } from "./transport";

let server: Server;
let origin = "";
let chunks: string[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    req.resume();
    req.on("end", async () => {
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      for (const chunk of chunks) {
        res.write(chunk);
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

async function run(parts: string[]) {
  chunks = parts;
  useHost(`${origin}/?token=t`);
  const events: unknown[] = [];
  try {
    const value = await sendStreaming("shell:updater.downloadAndInstall", {}, (e) => events.push(e));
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

  it("rejects with the host's text after the events it sent", async () => {
    const { events, failure } = await run([`${started}\n`, '{"ok":false,"error":"Assinatura inválida"}\n']);
    expect(events).toHaveLength(1);
    expect(failure).toBe("Assinatura inválida");
  });

  it("takes a plain answer from the real host as the answer, with no event", async () => {
    const events: unknown[] = [];
    expect(await sendStreaming("shell:app.version", {}, (e) => events.push(e))).toBe("1.1.81");
    expect(events).toEqual([]);
  });
});
