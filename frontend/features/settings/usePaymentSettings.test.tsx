// @vitest-environment jsdom
// The payment section's operations against the real host: the Point API faked
// at the network edge, our stand-in for the PlugPag library through the real
// loader. Each status line as the shop reads it. Saves a Mercado Pago token in
// the shared credential store (run in scripts/with-keyring.sh) and removes it.
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { tmpdir } from "node:os";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { getPixIntegration, pickPlugpagLibrary, savePixIntegration } from "../../host/paymentClients";
import { keptSecretMarker, type PixIntegrationConfig } from "../../domain/paymentIntegrations";
import { startFakeRelay } from "../../testing/fakeRelay.mjs";
import { providerRoutes as routes, type FakeProvider } from "../../testing/fakeProvider.mjs";
import { usePaymentHost } from "../../testing/paymentHost";
import { connectionTexts, usePaymentSettings } from "./usePaymentSettings";

const token = "APP_USR-0000-teste-configuracoes";
/** The token saved before the visit; the one typed on the screen replaces it. */
const savedToken = "APP_USR-0000-teste-antigo";
const relay = await startFakeRelay();
const openerLog = join(tmpdir(), `quintavo-opener-${process.pid}.log`);
writeFileSync(openerLog, "");
afterAll(() => relay.close());
const payments = usePaymentHost("quintavo-payment-settings-", { QUINTAVO_TEST_MP_RELAY_BASE: relay.origin, QUINTAVO_OPENER_LOG: openerLog });
const { work, terminal, library } = payments;
let fake: FakeProvider;
beforeAll(() => void (fake = payments.fake));
beforeEach(() => fake.reset());
afterEach(cleanup);

/** The hook once its record is loaded, with `fields` typed over it (as the screen does before pressing). */
async function section(stored: PixIntegrationConfig, fields: Partial<PixIntegrationConfig> = {}) {
  await savePixIntegration(stored);
  const notices: string[] = [];
  const hook = renderHook(() => usePaymentSettings((msg) => void notices.push(msg)));
  await waitFor(() => expect(hook.result.current.settings.provider).toBe(stored.provider));
  act(() => {
    for (const [key, value] of Object.entries(fields)) hook.result.current.setField(key as keyof PixIntegrationConfig, value as never);
  });
  return { hook, notices, current: () => hook.result.current };
}

const terminalsAnswer = (list: [string, string][]) => ({ body: { data: { terminals: list.map(([id, mode]) => ({ id, operating_mode: mode })) } } });

describe("the Point terminal search", () => {
  it.each([
    [
      "none",
      [],
      "Nenhuma Point foi encontrada. Confirme se ela está ativa, vinculada a uma loja e a um caixa na mesma conta do Access Token.",
      "",
    ],
    ["one in PDV mode", [["PAX_A910__1", "PDV"]], "Point encontrada e já configurada em modo PDV. Salve as credenciais.", "PAX_A910__1"],
    ["one in standalone mode", [["PAX_A910__1", "STANDALONE"]], "Point encontrada. Clique em Ativar modo integrado (PDV) e reinicie a maquininha.", "PAX_A910__1"],
    ["two", [["PAX_A910__1", "PDV"], ["PAX_A910__2", "STANDALONE"]], "2 maquininhas encontradas. Selecione a Point desta loja.", ""],
  ] as [string, [string, string][], string, string][])("finds %s", async (_case, list, status, chosen) => {
    fake.script(routes.pointTerminals, terminalsAnswer(list));
    // The token is typed, not saved: the search saves what the screen shows first.
    const s = await section({ provider: "mercadopago", mpAccessToken: savedToken }, { mpAccessToken: token });
    await act(() => s.current().searchPointTerminals());
    expect(s.current().pointStatus).toBe(status);
    expect(s.current().pointTerminals.map((t) => [t.id, t.operatingMode])).toEqual(list);
    expect(s.current().settings.mpTerminalId ?? "").toBe(chosen);
    expect(s.current().pointBusy).toBe(false);
    expect(fake.calls(routes.pointTerminals)[0].authorization).toBe(`Bearer ${token}`);
  });

  it("activates PDV mode on the terminal found, then saves the record", async () => {
    fake.script(routes.pointTerminals, terminalsAnswer([["PAX_A910__1", "STANDALONE"]]));
    fake.script(routes.pointSetup, { body: { terminals: [{ id: "PAX_A910__1", operating_mode: "PDV" }] } });
    const s = await section({ provider: "mercadopago", mpAccessToken: savedToken }, { mpAccessToken: token });
    await act(() => s.current().searchPointTerminals());
    await act(() => s.current().activatePointPdvMode());
    expect(s.current().pointStatus).toBe("Modo PDV ativado. Salve as credenciais e reinicie a maquininha antes do primeiro teste.");
    expect(s.current().pointTerminals.map((t) => [t.id, t.operatingMode])).toEqual([["PAX_A910__1", "PDV"]]);
    expect(fake.calls(routes.pointSetup)[0].json).toEqual({ terminals: [{ id: "PAX_A910__1", operating_mode: "PDV" }] });
    // Saved: a fresh visit loads the terminal chosen.
    const again = await section({ provider: "mercadopago", mpAccessToken: token, mpTerminalId: "PAX_A910__1" });
    expect(again.current().settings.mpTerminalId).toBe("PAX_A910__1");
  });

  it.each([
    ["the search", routes.pointTerminals, ["searchPointTerminals"]],
    ["the activation", routes.pointSetup, ["searchPointTerminals", "activatePointPdvMode"]],
  ] as const)("shows the host's refusal of %s on its status line", async (_case, failing, presses) => {
    fake.script(routes.pointTerminals, terminalsAnswer([["PAX_A910__1", "STANDALONE"]]));
    fake.script(failing, { status: 500, body: { message: "internal" } });
    const s = await section({ provider: "mercadopago", mpAccessToken: savedToken }, { mpAccessToken: token });
    for (const press of presses) await act(() => s.current()[press]());
    const line = s.current().pointStatus;
    expect(line).not.toBe("");
    expect(line).not.toMatch(/Point encontrada|Modo PDV ativado/);
    expect(line).toMatch(/[ãçéí]|Mercado Pago|maquininha/i);
    expect(s.current().pointBusy).toBe(false);
    expect(s.notices).toEqual([]);
  });

  it("asks for the token before searching without one", async () => {
    const s = await section({ provider: "none" });
    await act(() => s.current().searchPointTerminals());
    expect(s.current().pointStatus).toBe("Informe e salve o Access Token do Mercado Pago");
    expect(fake.requests).toEqual([]);
  });
});

describe("the PlugPag test", () => {
  const control = (value: Record<string, unknown>) => writeFileSync(join(terminal, "control.json"), JSON.stringify(value));

  it.each([
    ["a version", { version: "PlugPag 4.2.1" }, "PlugPag pronto para uso · versão PlugPag 4.2.1"],
    ["no version", { version: "" }, "PlugPag pronto para uso"],
  ])("joins the message and %s", async (_case, answer, line) => {
    control(answer);
    const s = await section({ provider: "none", pbPlugpagEnabled: true, pbComPort: "COM7" }, { pbDllPath: library });
    await act(() => s.current().testPlugpag());
    expect(s.current().plugpagStatus).toBe(line);
    expect(s.current().plugpagTesting).toBe(false);
  });

  it.each([
    ["the library missing", join(work, "nada", "PPPagSeguro.dll"), "PPPagSeguro.dll não encontrada. Selecione a biblioteca oficial do PlugPag."],
  ])("shows %s on its status line", async (_case, path, line) => {
    // Picked in the host's dialog (it stores no other path), then gone.
    writeFileSync(join(work, "dialogs.json"), JSON.stringify([path]));
    expect(await pickPlugpagLibrary()).toBe(path);
    const s = await section({ provider: "none", pbPlugpagEnabled: true }, { pbDllPath: path });
    await act(() => s.current().testPlugpag());
    expect(s.current().plugpagStatus).toBe(line);
    expect(s.current().plugpagTesting).toBe(false);
  });
});

describe("connecting the Mercado Pago account", () => {
  it("opens the authorisation, then saves the connection's token with Mercado Pago as the provider", async () => {
    relay.start = { status: 200, body: { authorizationUrl: "https://auth.example.test/autorizar?s=c1", session: "s-c1", pollSecret: "p-c1" } };
    relay.statuses = [{ status: "connected", accessToken: "APP_USR-0000-teste-conectado", refreshToken: "TG-9", userId: "321" }];
    const s = await section({ provider: "none" });
    await act(() => s.current().connectMercadoPago());
    expect(s.current().connectionStatus).toBe(connectionTexts.connected);
    expect(s.current().connecting).toBe(false);
    expect(readFileSync(openerLog, "utf8")).toContain("https://auth.example.test/autorizar?s=c1");
    // Stored: the record names the provider, and the token is kept as a secret.
    const stored = await getPixIntegration();
    expect(stored.provider).toBe("mercadopago");
    expect(stored.mpAccessToken).toBe(keptSecretMarker);
    expect(stored.mpOauthUserId).toBe("321");
  });

  it("shows the relay's refusal and saves nothing", async () => {
    relay.start = { status: 500, body: { error: "Relay fora do ar" } };
    const s = await section({ provider: "none" });
    await act(() => s.current().connectMercadoPago());
    expect(s.current().connectionStatus).toBe("Relay fora do ar");
    expect(s.current().connecting).toBe(false);
    expect((await getPixIntegration()).provider).toBe("none");
  });
});
