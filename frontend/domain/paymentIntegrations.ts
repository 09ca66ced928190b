// The payment integrations' records as the host sends and takes them.
export type PixProvider = "none" | "efi" | "mercadopago" | "pagbank" | "inter" | "infinitepay";

/** The payment settings record; secrets the host keeps arrive as `keptSecretMarker`. */
export interface PixIntegrationConfig {
  provider: PixProvider | string;
  infiniteHandle?: string | null;
  efiClientId?: string | null;
  efiClientSecret?: string | null;
  efiCertPath?: string | null;
  efiSandbox?: boolean | null;
  mpAccessToken?: string | null;
  mpRefreshToken?: string | null;
  mpOauthUserId?: string | null;
  mpPointAccessToken?: string | null;
  mpTerminalId?: string | null;
  mpPointEnabled?: boolean | null;
  pbToken?: string | null;
  pbTerminalModel?: string | null;
  pbComPort?: string | null;
  pbDllPath?: string | null;
  pbPlugpagEnabled?: boolean | null;
  interClientId?: string | null;
  interClientSecret?: string | null;
  interCertPath?: string | null;
  interAccountNumber?: string | null;
  interSandbox?: boolean | null;
}

/** What the host sends in place of a stored secret; sending it back keeps the secret. */
export const keptSecretMarker = "••••••••";

/** The first characters of every Mercado Pago production access token. */
export const mpProductionTokenPrefix = "APP_USR-";

export interface PixCharge {
  paymentId: string;
  qrCode: string;
  qrCodeBase64: string;
}

export interface PixChargeStatus {
  status: "approved" | "pending" | "rejected" | "cancelled" | "unknown" | string;
  /** A payment link paid by card: its method and installments, and what the customer paid (interest included), in reais. */
  method?: "credito" | "debito";
  installments?: number;
  paidAmount?: number;
}

export interface PointTerminal {
  id: string;
  operatingMode: string;
  posId: unknown;
  storeId: string | null;
  externalPosId: string | null;
}

export interface PointOrderStatus {
  id: string;
  status: string;
  statusDetail: string;
  paymentMethod: string | null;
}

export interface PlugPagStatus {
  available: boolean;
  version: string;
  message: string;
}

export interface PlugPagPaymentResult {
  approved: boolean;
  message: string;
  transactionCode: string;
  hostNsu: string;
  cardBrand: string;
  terminalSerialNumber: string;
}

export type PlugPagMethod = "credit" | "debit";
