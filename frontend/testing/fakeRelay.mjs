// A stand-in for the account-connection relay on 127.0.0.1: its two paths,
// answers scripted by the test, every request recorded. Like the relay, it
// allows any origin, since the page calls it across origins.
import { createServer } from "node:http";

/**
 * Starts the fake. `fake.start` is {status, body} of the start call;
 * `fake.statuses` the bodies of the status calls in turn (the last one is
 * repeated). `fake.requests` holds {method, path, body, contentType}.
 */
export async function startFakeRelay() {
  const fake = {
    origin: "",
    start: { status: 200, body: { authorizationUrl: "https://auth.example.test/autorizar?s=1", session: "s-1", pollSecret: "p-1" } },
    statuses: [{ status: "pending" }],
    requests: [],
    close: () => new Promise((ok) => server.close(ok)),
  };
  let polls = 0;
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const path = new URL(req.url, "http://127.0.0.1").pathname;
      const headers = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "Content-Type" };
      if (req.method === "OPTIONS") {
        res.writeHead(204, { ...headers, "Access-Control-Allow-Methods": "POST" });
        return res.end();
      }
      fake.requests.push({ method: req.method, path, body, contentType: req.headers["content-type"] ?? null });
      const send = (status, value) => {
        const text = typeof value === "string" ? value : JSON.stringify(value);
        res.writeHead(status, { ...headers, "Content-Type": "application/json", "Content-Length": Buffer.byteLength(text) });
        res.end(text);
      };
      if (req.method === "POST" && path === "/mp-oauth-start.php") return send(fake.start.status, fake.start.body);
      if (req.method === "POST" && path === "/mp-oauth-status.php") {
        const answer = fake.statuses[Math.min(polls, fake.statuses.length - 1)];
        polls += 1;
        return send(200, answer);
      }
      send(404, { error: "caminho desconhecido" });
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  fake.origin = `http://127.0.0.1:${server.address().port}`;
  return fake;
}
