import { describe, expect, it } from "vitest";
import { keptSecretMarker, type PixIntegrationConfig } from "./paymentIntegrations";
import { canSave, pointToken } from "./paymentReadiness";

const plugpag = { pbPlugpagEnabled: true, pbTerminalModel: "minizinha", pbComPort: "COM11", pbDllPath: "C:/pp/PPPagSeguro.dll" };

describe("canSave", () => {
  it.each<[string, PixIntegrationConfig, boolean]>([
    ["no provider", { provider: "none" }, true],
    ["efi without certificate", { provider: "efi", efiClientId: "id", efiClientSecret: "s" }, false],
    ["efi with certificate", { provider: "efi", efiClientId: "id", efiClientSecret: "s", efiCertPath: "/c.p12" }, true],
    ["efi with a blank client id", { provider: "efi", efiClientId: "  ", efiClientSecret: "s", efiCertPath: "/c.p12" }, false],
    ["mercadopago with a blank token", { provider: "mercadopago", mpAccessToken: "   " }, false],
    ["mercadopago with a null token", { provider: "mercadopago", mpAccessToken: null }, false],
    ["mercadopago with the kept-secret marker", { provider: "mercadopago", mpAccessToken: keptSecretMarker }, true],
    ["pagbank with its token", { provider: "pagbank", pbToken: "t" }, true],
    ["pagbank without", { provider: "pagbank" }, false],
    ["inter without account", { provider: "inter", interClientId: "i", interClientSecret: "s", interCertPath: "/c" }, false],
    [
      "inter complete",
      { provider: "inter", interClientId: "i", interClientSecret: "s", interAccountNumber: "1", interCertPath: "/c" },
      true,
    ],
    ["infinitepay with handle", { provider: "infinitepay", infiniteHandle: "loja" }, true],
    ["infinitepay with a blank handle", { provider: "infinitepay", infiniteHandle: " " }, false],
    ["an unknown provider", { provider: "outro" }, false],
    ["point on with a token but no terminal", { provider: "none", mpPointEnabled: true, mpAccessToken: "APP_USR-x" }, false],
    ["point on with the pix token and a terminal", { provider: "none", mpPointEnabled: true, mpAccessToken: "t", mpTerminalId: "P1" }, true],
    ["point on without any token", { provider: "none", mpPointEnabled: true, mpTerminalId: "P1" }, false],
    ["point off with nothing", { provider: "none", mpPointEnabled: false, mpTerminalId: "" }, true],
    ["plugpag complete", { provider: "none", ...plugpag }, true],
    ["plugpag without model", { provider: "none", ...plugpag, pbTerminalModel: "" }, false],
    ["plugpag with a blank port", { provider: "none", ...plugpag, pbComPort: " " }, false],
    ["plugpag without library", { provider: "none", ...plugpag, pbDllPath: null }, false],
    ["plugpag off, incomplete", { provider: "none", pbPlugpagEnabled: false, pbComPort: "" }, true],
  ])("%s", (_case, config, expected) => {
    expect(canSave(config)).toBe(expected);
  });
});

describe("pointToken", () => {
  it.each<[PixIntegrationConfig, string | null]>([
    [{ provider: "none", mpPointAccessToken: "own", mpAccessToken: "pix" }, "own"],
    [{ provider: "none", mpPointAccessToken: "  ", mpAccessToken: "pix" }, "pix"],
    [{ provider: "none", mpPointAccessToken: null, mpAccessToken: " " }, null],
  ])("%j → %s", (config, token) => {
    expect(pointToken(config)).toBe(token);
  });
});
