// The page's one way to the payment commands of the host, the two file
// pickers of the payment settings, and the Mercado Pago account connection
// through the relay. Every call rejects with the host's own text.
import { openDialog } from "./dialogs";
import { invoke } from "./invoke";
import { openUrl } from "./opener";
import type {
  PixCharge,
  PixChargeStatus,
  PixIntegrationConfig,
  PlugPagMethod,
  PlugPagPaymentResult,
  PlugPagStatus,
  PointOrderStatus,
  PointTerminal,
} from "../domain/paymentIntegrations";

export async function getPixIntegration(): Promise<PixIntegrationConfig> {
  const config = await invoke("get_pix_integration");
  return config ?? { provider: "none" };
}

export async function savePixIntegration(config: PixIntegrationConfig): Promise<void> {
  await invoke("save_pix_integration", { config });
}

export function createPixCharge(amount: number, description: string): Promise<PixCharge> {
  return invoke("create_pix_charge", { amount, description });
}

export function checkPixCharge(paymentId: string): Promise<PixChargeStatus> {
  return invoke("check_pix_charge", { paymentId });
}

export function listMpPointTerminals(): Promise<PointTerminal[]> {
  return invoke("list_mp_point_terminals");
}

export async function setupMpPointTerminal(terminalId: string): Promise<void> {
  await invoke("setup_mp_point_terminal", { terminalId });
}

export function createMpPointOrder(amount: number, externalReference: string): Promise<PointOrderStatus> {
  return invoke("create_mp_point_order", { amount, externalReference });
}

export function checkMpPointOrder(orderId: string): Promise<PointOrderStatus> {
  return invoke("check_mp_point_order", { orderId });
}

export async function cancelMpPointOrder(orderId: string): Promise<void> {
  await invoke("cancel_mp_point_order", { orderId });
}

export function checkPlugpag(): Promise<PlugPagStatus> {
  return invoke("check_plugpag");
}

export function createPlugpagPayment(
  amount: number,
  method: PlugPagMethod,
  installments: number,
  reference: string,
): Promise<PlugPagPaymentResult> {
  return invoke("create_plugpag_payment", { amount, method, installments, reference });
}

async function pickOne(filterName: string, extensions: string[]): Promise<string | null> {
  const chosen = await openDialog({ multiple: false, directory: false, filters: [{ name: filterName, extensions }] });
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return chosen;
}

export function pickCertificateFile(): Promise<string | null> {
  return pickOne("Certificado", ["p12", "pem", "pfx"]);
}

export function pickPlugpagLibrary(): Promise<string | null> {
  return pickOne("Biblioteca oficial PlugPag", ["dll"]);
}

// ---- Mercado Pago account connection ---------------------------------------

/** The relay's answer once the shop's owner authorised the connection. */
export interface MercadoPagoConnection {
  status: "connected";
  accessToken: string;
  refreshToken?: string;
  userId?: string;
  [key: string]: unknown;
}

export const relayPollMs = 1800;
export const relayDeadlineMs = 10 * 60 * 1000;

export const relayStartFailedText = "Não foi possível iniciar a conexão.";
export const relayNotCompletedText = "A autorização não foi concluída.";
export const relayExpiredText = "A autorização expirou. Tente novamente.";

/** The clock of the connection's wait; tests hand in a faster one. */
export interface RelayClock {
  now(): number;
  wait(ms: number): Promise<void>;
}

const realClock: RelayClock = {
  now: () => Date.now(),
  wait: (ms) => new Promise((ok) => setTimeout(ok, ms)),
};

/** The relay's base address, as the host's build (or a test) sets it. */
export function relayBase(): Promise<string> {
  return invoke("shell:app.relay_base");
}

const textOf = (value: unknown): string => (typeof value === "string" ? value : "");

/**
 * Opens the provider's authorisation page in the system's browser and waits
 * for the relay to report the connection. `onOpened` runs once the page was
 * handed to the browser.
 */
export async function connectMercadoPagoAccount(
  onOpened?: () => void,
  clock: RelayClock = realClock,
): Promise<MercadoPagoConnection> {
  const base = await relayBase();
  const startResponse = await fetch(`${base}/mp-oauth-start.php`, { method: "POST" });
  const start = (await startResponse.json()) as Record<string, unknown> | null;
  const authorizationUrl = textOf(start?.authorizationUrl);
  if (!startResponse.ok || authorizationUrl === "") {
    throw new Error(textOf(start?.error) || relayStartFailedText);
  }
  await openUrl(authorizationUrl);
  onOpened?.();

  const body = JSON.stringify({ session: start?.session, pollSecret: start?.pollSecret });
  const deadline = clock.now() + relayDeadlineMs;
  while (clock.now() < deadline) {
    await clock.wait(relayPollMs);
    const response = await fetch(`${base}/mp-oauth-status.php`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body,
    });
    const answer = (await response.json()) as Record<string, unknown> | null;
    const status = answer?.status;
    if (status === "connected" && textOf(answer?.accessToken) !== "") return answer as MercadoPagoConnection;
    if (status === "error" || status === "expired") throw new Error(textOf(answer?.error) || relayNotCompletedText);
  }
  throw new Error(relayExpiredText);
}
