// Whether the payment settings on the screen are complete enough to save.
// A text counts as filled when it is not empty after trimming; a null secret
// is empty, the marker of a kept secret is filled.
import type { PixIntegrationConfig } from "./paymentIntegrations";

export function filled(text: string | null | undefined): boolean {
  return typeof text === "string" && text.trim() !== "";
}

const nonEmpty = (text: string | null | undefined) => typeof text === "string" && text !== "";

/** The Point's token: its own when filled, else the PIX account's, else none. */
export function pointToken(config: PixIntegrationConfig): string | null {
  if (filled(config.mpPointAccessToken)) return config.mpPointAccessToken!;
  if (filled(config.mpAccessToken)) return config.mpAccessToken!;
  return null;
}

export function providerReady(config: PixIntegrationConfig): boolean {
  switch (config.provider) {
    case "none":
      return true;
    case "efi":
      return filled(config.efiClientId) && filled(config.efiClientSecret) && nonEmpty(config.efiCertPath);
    case "mercadopago":
      return filled(config.mpAccessToken);
    case "pagbank":
      return filled(config.pbToken);
    case "inter":
      return (
        filled(config.interClientId) &&
        filled(config.interClientSecret) &&
        filled(config.interAccountNumber) &&
        nonEmpty(config.interCertPath)
      );
    case "infinitepay":
      return filled(config.infiniteHandle);
    default:
      return false;
  }
}

export function pointReady(config: PixIntegrationConfig): boolean {
  return !config.mpPointEnabled || (pointToken(config) !== null && filled(config.mpTerminalId));
}

export function plugpagReady(config: PixIntegrationConfig): boolean {
  return !config.pbPlugpagEnabled || (nonEmpty(config.pbTerminalModel) && filled(config.pbComPort) && filled(config.pbDllPath));
}

export function canSave(config: PixIntegrationConfig): boolean {
  return providerReady(config) && pointReady(config) && plugpagReady(config);
}
