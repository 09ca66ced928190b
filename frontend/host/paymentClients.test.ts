// The payment clients against the real host: the command keys, the settings'
// secrets (credential store: run in scripts/with-keyring.sh), the two pickers
// through the dialog queue, and the account connection against a fake relay.
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { HostError } from "./errors";
import { invoke } from "./invoke";
import { useHost } from "./transport";
import { lockCredentialStore, unlockCredentialStore } from "../testing/credentialStoreLock";
import { startFakeRelay, type FakeRelay } from "../testing/fakeRelay.mjs";
import { startHost, type RunningHost } from "../testing/host";
import { cancelMpPointOrder, checkMpPointOrder, checkPixCharge, checkPlugpag, connectMercadoPagoAccount, createMpPointOrder, createPixCharge, createPlugpagPayment, getPixIntegration, listMpPointTerminals, pickCertificateFile, pickPlugpagLibrary, relayBase, relayDeadlineMs, relayPollMs, savePixIntegration, setupMpPointTerminal, type RelayClock } from "./paymentClients";
import { keptSecretMarker } from "../domain/paymentIntegrations";

const work = mkdtempSync(join(tmpdir(), "quintavo-payment-clients-"));
const openerLog = join(work, "opener.log");
const dialogQueue = join(work, "dialogs.json");
let relay: FakeRelay;
let host: RunningHost;

beforeAll(() => lockCredentialStore(), 180_000);
beforeAll(async () => {
  relay = await startFakeRelay();
  writeFileSync(dialogQueue, JSON.stringify(["/certs/loja.p12", null, "/opt/plugpag/PPPagSeguro.dll"]));
  host = await startHost({
    QUINTAVO_TEST_MP_RELAY_BASE: relay.origin,
    QUINTAVO_OPENER_LOG: openerLog,
    QUINTAVO_DIALOG_QUEUE: dialogQueue,
    QUINTAVO_TEST_HTTP_TIMEOUT_MS: "3000",
  });
  useHost(host.url);
});
afterAll(async () => {
  useHost(null);
  await host?.stop();
  await relay?.close();
  unlockCredentialStore();
});

/** A clock that never waits: every wait moves it on by the time asked for. */
function fastClock(): RelayClock & { waits: number[] } {
  let now = 1_000_000;
  const waits: number[] = [];
  return {
    waits,
    now: () => now,
    async wait(ms) {
      waits.push(ms);
      now += ms;
    },
  };
}

const openedUrls = () => {
  try {
    return readFileSync(openerLog, "utf8").split("\n").filter(Boolean);
  } catch {
    return [];
  }
};

describe("payment commands", () => {
  it("answers {provider: none} before any save, then keeps a saved token as the marker", async () => {
    expect(await getPixIntegration()).toEqual({ provider: "none" });
    const token = "APP_USR-1234567890abc";
    expect(token).toHaveLength(21);
    await savePixIntegration({ provider: "mercadopago", mpAccessToken: token, mpTerminalId: "PAX_1" });
    const loaded = await getPixIntegration();
    expect(loaded).toMatchObject({ provider: "mercadopago", mpAccessToken: keptSecretMarker, mpTerminalId: "PAX_1" });
    expect(JSON.stringify(loaded)).not.toContain(token);
    // Sent back as loaded, the marker keeps the secret.
    await savePixIntegration(loaded);
    expect(await getPixIntegration()).toMatchObject({ mpAccessToken: keptSecretMarker });
  });

  it("rejects a refused save with the host's own text", async () => {
    const failure = await savePixIntegration({ provider: "mercadopago", mpAccessToken: "curto" }).catch((e) => e);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure.command).toBe("save_pix_integration");
    expect(failure.message).not.toBe("");
    expect(failure.message).not.toContain("Argumento inválido");
  });

  // Each client names its command and argument keys as the host declares
  // them: the host gets past its argument check and answers its own refusal.
  it.each([
    ["createPixCharge", () => createPixCharge(10, "Venda")],
    ["checkPixCharge", () => checkPixCharge("pag-1")],
    ["listMpPointTerminals", () => listMpPointTerminals()],
    ["setupMpPointTerminal", () => setupMpPointTerminal("PAX_1")],
    ["createMpPointOrder", () => createMpPointOrder(10, "venda_1")],
    ["checkMpPointOrder", () => checkMpPointOrder("ORD1")],
    ["cancelMpPointOrder", () => cancelMpPointOrder("ORD1")],
    ["checkPlugpag", () => checkPlugpag()],
    ["createPlugpagPayment", () => createPlugpagPayment(10, "credit", 1, "ABC123")],
  ])("%s reaches its command with the declared keys", async (_name, call) => {
    await savePixIntegration({ provider: "none" });
    const failure = await call().then(
      () => "resolved",
      (e: unknown) => e,
    );
    expect(failure).toBeInstanceOf(HostError);
    expect((failure as HostError).message).not.toMatch(/Argumento inválido|Comando não encontrado/);
  });
});

describe("file pickers", () => {
  it("answer the chosen path, and null for a cancelled dialog", async () => {
    expect(await pickCertificateFile()).toBe("/certs/loja.p12");
    expect(await pickCertificateFile()).toBeNull();
    expect(await pickPlugpagLibrary()).toBe("/opt/plugpag/PPPagSeguro.dll");
  });
});

describe("connectMercadoPagoAccount", () => {
  beforeEach(() => {
    relay.requests.length = 0;
    writeFileSync(openerLog, "");
  });

  it("takes the relay's base from the host", async () => {
    expect(await relayBase()).toBe(relay.origin);
  });

  it("opens the authorisation page, polls every 1800 ms and answers the connection", async () => {
    relay.start = { status: 200, body: { authorizationUrl: "https://auth.example.test/autorizar?s=9", session: "s-9", pollSecret: "p-9" } };
    relay.statuses = [
      { status: "pending" },
      { status: "connected" }, // no token yet: keeps waiting
      { status: "connected", accessToken: "APP_USR-novo-token-123", refreshToken: "TG-1", userId: "77" },
    ];
    const clock = fastClock();
    const events: string[] = [];
    const connection = await connectMercadoPagoAccount(() => events.push(`opened after ${relay.requests.length} request(s)`), clock);
    expect(connection).toMatchObject({ accessToken: "APP_USR-novo-token-123", refreshToken: "TG-1", userId: "77" });
    expect(events).toEqual(["opened after 1 request(s)"]);
    expect(openedUrls()).toEqual(["https://auth.example.test/autorizar?s=9"]);
    expect(clock.waits).toEqual([relayPollMs, relayPollMs, relayPollMs]);
    const [start, ...polls] = relay.requests;
    expect(start).toMatchObject({ method: "POST", path: "/mp-oauth-start.php", body: "" });
    expect(polls).toHaveLength(3);
    for (const poll of polls) {
      expect(poll).toMatchObject({ method: "POST", path: "/mp-oauth-status.php", contentType: "application/json" });
      expect(JSON.parse(poll.body)).toEqual({ session: "s-9", pollSecret: "p-9" });
    }
  });

  it.each([
    ["a refused start, with its error", { status: 500, body: { error: "Relay fora do ar" } }, [], "Relay fora do ar"],
    ["a refused start, without error", { status: 503, body: {} }, [], "Não foi possível iniciar a conexão."],
    ["a start without an address", { status: 200, body: { session: "s" } }, [], "Não foi possível iniciar a conexão."],
    ["an error status", undefined, [{ status: "error", error: "Conta recusou" }], "Conta recusou"],
    ["an expired status without error", undefined, [{ status: "expired" }], "A autorização não foi concluída."],
    ["a wait past ten minutes", undefined, [{ status: "connected" }], "A autorização expirou. Tente novamente."],
  ])("fails on %s", async (_case, start, statuses, text) => {
    relay.start = (start as FakeRelay["start"] | undefined) ?? {
      status: 200,
      body: { authorizationUrl: "https://auth.example.test/a", session: "s", pollSecret: "p" },
    };
    relay.statuses = statuses.length ? statuses : [{ status: "pending" }];
    const clock = fastClock();
    const failure = await connectMercadoPagoAccount(undefined, clock).catch((e: Error) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(text);
    if (start) expect(openedUrls()).toEqual([]);
    if (text.startsWith("A autorização expirou")) expect(clock.waits.length).toBe(Math.ceil(relayDeadlineMs / relayPollMs));
  });

  it("fails with the JSON reader's error on a start answer that is not JSON", async () => {
    relay.start = { status: 200, body: "<html>manutenção</html>" };
    const failure = await connectMercadoPagoAccount(undefined, fastClock()).catch((e: Error) => e);
    expect(failure).toBeInstanceOf(SyntaxError);
    expect(openedUrls()).toEqual([]);
  });
});

describe("the relay base without a test origin", () => {
  it("is the build's https address", async () => {
    const plain = await startHost();
    try {
      useHost(plain.url);
      const base = await invoke("shell:app.relay_base");
      expect(base).toMatch(/^https:\/\//);
    } finally {
      useHost(host.url);
      await plain.stop();
    }
  });
});
