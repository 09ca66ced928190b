// The storefront settings' service fields and what each input shows while unsaved or empty.
import type { DeliverySettings } from "../data/delivery";
import { cleanSlug } from "./storefront";

type Shown = (value: unknown) => string | number;

const asTyped = (value: unknown): string | number => (value == null ? "" : typeof value === "number" ? value : String(value));
/** Missing or zero shows `fallback`; an input being cleared stays empty. */
const orWhenMissingOrZero = (fallback: number): Shown => (value) => (value == null || (value !== "" && Number(value) === 0) ? fallback : asTyped(value));
const orWhenMissing = (fallback: number): Shown => (value) => (value == null ? fallback : asTyped(value));

export interface StoreField {
  label: string;
  field: keyof DeliverySettings;
  type: "text" | "number";
  shown: Shown;
  /** How a typed value is kept in the form. */
  clean?: (typed: string) => string;
}

export const storeFields: readonly StoreField[] = [
  { label: "Link personalizado", field: "storeSlug", type: "text", shown: asTyped, clean: cleanSlug },
  { label: "WhatsApp", field: "whatsapp", type: "text", shown: asTyped },
  { label: "Chave Pix", field: "pixKey", type: "text", shown: asTyped },
  { label: "Preparo (min)", field: "preparationMinutes", type: "number", shown: orWhenMissingOrZero(30) },
  { label: "Pedido mínimo", field: "minimumOrder", type: "number", shown: orWhenMissing(0) },
  { label: "Taxa padrão", field: "deliveryFee", type: "number", shown: orWhenMissing(0) },
  { label: "Frete grátis acima", field: "freeDeliveryFrom", type: "number", shown: asTyped },
  { label: "Raio (km)", field: "serviceRadiusKm", type: "number", shown: asTyped },
  { label: "Aviso no catálogo", field: "bannerMessage", type: "text", shown: asTyped },
];
