// A stand-in for the iFood merchant service on 127.0.0.1: the five paths the
// host calls, answers scripted by the test, every request recorded. Like the
// service, polling offers every event until it is acknowledged.
import { createServer } from "node:http";

const tokenPath = "/authentication/v1.0/oauth/token";
const pollingPath = "/order/v1.0/events:polling";
const acknowledgmentPath = "/order/v1.0/events:acknowledgment";
const orderPath = /^\/order\/v1\.0\/orders\/([^/]+)(\/confirm)?$/;

/**
 * Starts the fake. `fake.events` are offered by polling until acknowledged;
 * `fake.orders[id]` is an order's details (or {status, body} for another
 * answer); an order without an entry answers 404. A confirmation is accepted
 * (202) unless `fake.confirmAnswers[id]` gives {status, body} to answer instead.
 * `fake.requests` holds {method, path, body} of every request, in order.
 */
export async function startFakeIfood() {
  const fake = {
    origin: "",
    events: [],
    orders: {},
    acknowledged: [],
    confirmed: [],
    confirmAnswers: {},
    requests: [],
    /** The ids of each acknowledgment, one list per request. */
    acknowledgments() {
      return fake.requests.filter((r) => r.path === acknowledgmentPath).map((r) => JSON.parse(r.body).map((e) => e.id));
    },
    calls(path) {
      return fake.requests.filter((r) => r.path === path).length;
    },
    close: () => new Promise((ok) => server.close(ok)),
  };

  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const path = decodeURI(new URL(req.url, "http://127.0.0.1").pathname);
      fake.requests.push({ method: req.method, path, body });
      const send = (status, value) => {
        const text = value === undefined ? "" : JSON.stringify(value);
        res.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(text) });
        res.end(text);
      };
      if (req.method === "POST" && path === tokenPath) return send(200, { accessToken: "token-de-teste", expiresIn: 3600 });
      if (req.method === "GET" && path === pollingPath) {
        const open = fake.events.filter((e) => !fake.acknowledged.includes(e.id));
        return open.length ? send(200, open) : send(204);
      }
      if (req.method === "POST" && path === acknowledgmentPath) {
        for (const { id } of JSON.parse(body || "[]")) fake.acknowledged.push(id);
        return send(202);
      }
      const match = orderPath.exec(path);
      if (match && req.method === "POST" && match[2]) {
        const refusal = fake.confirmAnswers[match[1]];
        if (refusal) return send(refusal.status, refusal.body);
        fake.confirmed.push(match[1]);
        return send(202);
      }
      if (match && req.method === "GET" && !match[2]) {
        const answer = fake.orders[match[1]];
        if (answer === undefined) return send(404, { message: "pedido não encontrado" });
        if (answer && typeof answer === "object" && "status" in answer && "body" in answer) return send(answer.status, answer.body);
        return send(200, answer);
      }
      send(404, { message: "caminho desconhecido" });
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  fake.origin = `http://127.0.0.1:${server.address().port}`;
  return fake;
}
