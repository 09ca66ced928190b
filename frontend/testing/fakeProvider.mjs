// A stand-in for the payment providers on 127.0.0.1: the Mercado Pago paths
// (PIX payments, Point orders and terminals) and the InfinitePay ones (links,
// payment check) on one origin, answers scripted by the test with optional
// delays, every request recorded. Plain JavaScript, so the Node test runner
// of the browser tests imports it as well as Vitest.
import { createServer } from "node:http";

/**
 * Starts the fake. Routes are "METHOD /path", where a segment ":name"
 * matches any one segment ("GET /v1/payments/:id"). `fake.script(route,
 * answers)` gives a route its answers, taken in turn, the last one repeated;
 * an answer is {status = 200, body, delayMs = 0} or a function of the
 * request that returns one. A route without answers gets 404.
 * `fake.requests` holds {method, path, route, body, json, authorization,
 * idempotencyKey, headers (lower-case names), at} of every request, in the order they arrived;
 * `fake.calls(route)` those a route pattern matches, scripted or not.
 */
export async function startFakeProvider() {
  const scripts = new Map();
  const waiters = new Set();
  const fake = {
    origin: "",
    requests: [],
    script(route, answers) {
      scripts.set(normalise(route), { answers: Array.isArray(answers) ? answers : [answers], used: 0 });
      return fake;
    },
    /** Forgets every script and every recorded request. */
    reset() {
      scripts.clear();
      fake.requests.length = 0;
    },
    /** The requests of one route ("GET /v1/orders/:id"), or of a plain path. */
    calls(route) {
      const key = normalise(route);
      return fake.requests.filter((r) => matches(key, r.method, r.path));
    },
    /** Resolves once `count` requests of the route arrived; rejects after `timeoutMs`. */
    waitFor(route, count = 1, timeoutMs = 10000) {
      return new Promise((ok, fail) => {
        const waiter = {
          check() {
            if (fake.calls(route).length < count) return;
            waiters.delete(waiter);
            clearTimeout(timer);
            ok(fake.calls(route));
          },
        };
        const timer = setTimeout(() => {
          waiters.delete(waiter);
          fail(new Error(`${route}: ${fake.calls(route).length} de ${count} pedido(s) em ${timeoutMs} ms`));
        }, timeoutMs);
        waiters.add(waiter);
        waiter.check();
      });
    },
    close: () =>
      new Promise((ok) => {
        server.closeAllConnections?.();
        server.close(() => ok());
      }),
  };

  const routeOf = (method, path) => {
    for (const key of scripts.keys()) if (matches(key, method, path)) return key;
    return `${method} ${path}`;
  };

  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", async () => {
      const path = decodeURI(new URL(req.url, "http://127.0.0.1").pathname);
      const route = routeOf(req.method, path);
      let json = null;
      try {
        json = body ? JSON.parse(body) : null;
      } catch {
        json = null;
      }
      const request = {
        method: req.method,
        path,
        route,
        body,
        json,
        authorization: req.headers.authorization ?? null,
        idempotencyKey: req.headers["x-idempotency-key"] ?? null,
        headers: req.headers,
        at: Date.now(),
      };
      fake.requests.push(request);
      for (const waiter of [...waiters]) waiter.check();

      const script = scripts.get(route);
      let answer = { status: 404, body: { message: "caminho desconhecido" } };
      if (script && script.answers.length) {
        const next = script.answers[Math.min(script.used, script.answers.length - 1)];
        script.used += 1;
        answer = typeof next === "function" ? next(request) : next;
      }
      const { status = 200, body: value, delayMs = 0 } = answer ?? {};
      if (delayMs > 0) await new Promise((ok) => setTimeout(ok, delayMs));
      const text = value === undefined ? "" : typeof value === "string" ? value : JSON.stringify(value);
      if (res.destroyed) return;
      res.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(text) });
      res.end(text);
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  fake.origin = `http://127.0.0.1:${server.address().port}`;
  return fake;
}

/** Whether "METHOD /pattern" names a request; ":name" matches one segment. */
function matches(route, method, path) {
  const [m, pattern] = route.split(" ");
  if (m !== method) return false;
  const want = pattern.split("/");
  const parts = path.split("/");
  return want.length === parts.length && want.every((segment, i) => (segment.startsWith(":") ? parts[i] !== "" : segment === parts[i]));
}

function normalise(route) {
  const [method, path] = route.trim().split(/\s+/);
  return `${method.toUpperCase()} ${path}`;
}

/** The routes the host calls, by name. */
export const providerRoutes = {
  pixCreate: "POST /v1/payments",
  pixCheck: "GET /v1/payments/:id",
  pointCreate: "POST /v1/orders",
  pointCheck: "GET /v1/orders/:id",
  pointCancel: "POST /v1/orders/:id/cancel",
  pointTerminals: "GET /terminals/v1/list",
  pointSetup: "PATCH /terminals/v1/setup",
  infiniteLink: "POST /links",
  infiniteCheck: "POST /payment_check",
};

/** A Mercado Pago PIX payment as the payments API answers it. */
export function mpPixPayment(id, status = "pending", qrCode = `00020126-pix-${id}`) {
  return {
    id,
    status,
    point_of_interaction: {
      transaction_data: { qr_code: qrCode, qr_code_base64: Buffer.from(`png-${id}`).toString("base64") },
    },
  };
}

/** A Mercado Pago Point order as the orders API answers it. */
export function pointOrder(id, status = "created", paymentType = null) {
  const order = { id, status, status_detail: status };
  if (paymentType) order.transactions = { payments: [{ id: `PAY${id}`, payment_method: { type: paymentType } }] };
  return order;
}

/** An InfinitePay payment link answer. */
export function infiniteLink(slug, url = `https://checkout.example.test/${slug}`) {
  return { slug, url };
}
