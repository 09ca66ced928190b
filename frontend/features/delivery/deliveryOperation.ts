// The operation record of the delivery settings: its feature switches and the
// values its inputs show while a field was never saved.
import { Bell, Boxes, Megaphone, QrCode, ReceiptText, UserRoundCheck, WalletCards, type LucideIcon } from "lucide-react";

export type DeliveryOperation = Record<string, unknown>;

export interface OperationFeature {
  field: string;
  label: string;
  icon: LucideIcon;
}

export const operationFeatures: readonly OperationFeature[] = [
  { field: "soundAlert", label: "Som quando chegar pedido novo", icon: Bell },
  { field: "waiterApp", label: "App do garçom e comandas", icon: UserRoundCheck },
  { field: "tables", label: "Mesas e consumo no local", icon: ReceiptText },
  { field: "qrMenu", label: "Cardápio por QR Code", icon: QrCode },
  { field: "autoPrint", label: "Impressão automática de pedidos", icon: ReceiptText },
  { field: "pixAutomatic", label: "Pix automático (requer integração)", icon: WalletCards },
  { field: "onlineCard", label: "Cartão online (requer integração)", icon: WalletCards },
  { field: "addons", label: "Adicionais e variações de produtos", icon: Boxes },
  { field: "socialPixel", label: "Pixel e campanhas de redes sociais", icon: Megaphone },
];

/** A switch is on when its field is true; the sound alone is on unless it is false, as it plays. */
export function featureOn(operation: DeliveryOperation | null | undefined, field: string): boolean {
  const value = operation?.[field];
  return field === "soundAlert" ? value !== false : value === true;
}

const shownWhenMissing: Readonly<Record<string, string | number>> = {
  openTime: "09:00",
  closeTime: "23:00",
  orderAlertMinutes: 10,
  paymentMethodsText: "Pix\nDinheiro\nCartão na entrega",
};

/** What an operation input shows: the saved value, else its stand-in, else empty. */
export function operationShown(operation: DeliveryOperation | null | undefined, field: string): string | number {
  const value = operation?.[field];
  if (value == null) return shownWhenMissing[field] ?? "";
  return typeof value === "number" ? value : String(value);
}

/** A copy of the operation with one field replaced. */
export function withOperationField(operation: DeliveryOperation | null | undefined, field: string, value: unknown): DeliveryOperation {
  return { ...(operation ?? {}), [field]: value };
}
