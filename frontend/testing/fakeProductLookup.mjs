// A stand-in for the product database's lookup API on 127.0.0.1. Each code
// answers as the test scripts it in `fake.products[code]`:
//   {status, body} — that HTTP status and JSON (or raw text) body; with
//     `padding: N`, N blanks follow it (sent as they go, Content-Length counts
//     them); with `declare: N`, Content-Length says N and the connection is
//     cut after the body;
//   "drop" — the connection is cut without an answer;
//   "silent" — the request is held and never answered.
// Images are served from /img/NAME with the body and type of `fake.images[NAME]`
// (`padding` and `declare` as above),
// with the CORS header a public image host sends (none with `cors: false`). Every request's path is recorded.
import { createServer } from "node:http";

const blanks = Buffer.alloc(64 * 1024, " ");

/** Writes `body`, then `padding` blanks as the client takes them; or declares `declare` bytes and cuts. */
function send(res, status, headers, body, { padding = 0, declare } = {}) {
  const length = declare ?? body.length + padding;
  res.writeHead(status, { ...headers, "Content-Length": length });
  if (declare !== undefined) {
    res.write(body);
    res.socket?.end();
    return;
  }
  res.write(body);
  let left = padding;
  const more = () => {
    while (left > 0 && !res.destroyed) {
      const piece = blanks.subarray(0, Math.min(left, blanks.length));
      left -= piece.length;
      if (!res.write(piece)) return void res.once("drain", more);
    }
    if (!res.destroyed) res.end();
  };
  more();
}

export async function startFakeProductLookup() {
  const held = new Set();
  const fake = {
    origin: "",
    products: {},
    images: {},
    paths: [],
    close: () =>
      new Promise((ok) => {
        for (const res of held) res.destroy();
        server.close(ok);
      }),
  };
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://127.0.0.1").pathname;
    fake.paths.push(path);
    const cors = { "Access-Control-Allow-Origin": "*" };
    const image = path.startsWith("/img/") ? fake.images[path.slice("/img/".length)] : undefined;
    if (image) {
      const allow = image.cors === false ? {} : cors;
      return send(res, image.status ?? 200, { ...allow, "Content-Type": image.type }, image.body, image);
    }
    const found = path.match(/^\/api\/v2\/product\/(.*)\.json$/);
    const script = found ? fake.products[decodeURIComponent(found[1])] : undefined;
    if (script === "drop") return req.socket.destroy();
    if (script === "silent") {
      held.add(res);
      return;
    }
    const { status, body, ...extent } = script ?? { status: 404, body: { status: 0, status_verbose: "product not found" } };
    const text = typeof body === "string" ? body : JSON.stringify(body);
    send(res, status, { ...cors, "Content-Type": "application/json" }, Buffer.from(text), extent);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  fake.origin = `http://127.0.0.1:${server.address().port}`;
  return fake;
}
