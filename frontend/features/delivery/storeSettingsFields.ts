// The storefront settings' service fields and what each input shows while unsaved or empty.
import type { DeliverySettings } from "../../domain/delivery";
import { cleanSlug } from "./storefront";
import { type NumberKind, readNumber } from "../../domain/money";

type Shown = (value: unknown) => string | number;

const asTyped = (value: unknown): string | number => (value == null ? "" : typeof value === "number" ? value : String(value));
/** Missing or zero shows `fallback`; an input being cleared stays empty. */
const orWhenMissingOrZero = (fallback: number): Shown => (value) => (value == null || (value !== "" && Number(value) === 0) ? fallback : asTyped(value));
const orWhenMissing = (fallback: number): Shown => (value) => (value == null ? fallback : asTyped(value));

export interface StoreField {
  label: string;
  field: keyof DeliverySettings;
  /** A typed number of this kind; a plain text field without one. */
  kind?: NumberKind;
  shown: Shown;
  /** How a typed value is kept in the form. */
  clean?: (typed: string) => string;
}

export const storeFields: readonly StoreField[] = [
  { label: "Link personalizado", field: "storeSlug", shown: asTyped, clean: cleanSlug },
  { label: "WhatsApp", field: "whatsapp", shown: asTyped },
  { label: "Chave Pix", field: "pixKey", shown: asTyped },
  { label: "Preparo (min)", field: "preparationMinutes", kind: "whole", shown: orWhenMissingOrZero(30) },
  { label: "Pedido mínimo", field: "minimumOrder", kind: "amount", shown: orWhenMissing(0) },
  { label: "Taxa padrão", field: "deliveryFee", kind: "amount", shown: orWhenMissing(0) },
  { label: "Frete grátis acima", field: "freeDeliveryFrom", kind: "amount", shown: asTyped },
  { label: "Raio (km)", field: "serviceRadiusKm", kind: "quantity", shown: asTyped },
  { label: "Aviso no catálogo", field: "bannerMessage", shown: asTyped },
];

/** The operation page's typed numbers; they are stored as typed. */
export const operationFigureKinds: Readonly<Record<string, NumberKind>> = {
  tableCount: "whole",
  orderAlertMinutes: "whole",
  driverCommission: "amount",
};

/**
 * The settings with the service fields' figures read as numbers (the operation's
 * stay texts); null when a figure cannot be read, and nothing is saved.
 */
export function settingsWithFigures(form: DeliverySettings): DeliverySettings | null {
  let refused = false;
  // Numbers and empty text stay as they are.
  const figure = (value: unknown, kind: NumberKind): unknown => {
    if (typeof value !== "string" || value.trim() === "") return value;
    const n = readNumber(value, kind);
    if (n === null) refused = true;
    return n;
  };
  const read: Record<string, unknown> = { ...form };
  for (const { field, kind } of storeFields) if (kind) read[field] = figure(form[field], kind);
  for (const [field, kind] of Object.entries(operationFigureKinds)) figure(form.operation?.[field], kind);
  return refused ? null : (read as unknown as DeliverySettings);
}
