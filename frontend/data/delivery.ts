// The shop's own delivery orders and the storefront settings row.
import { handleOf, type Db } from "./db";
import type { Row } from "./records";

export interface DeliveryAddress {
  street?: string;
  number?: string;
  neighborhood?: string;
  city?: string;
}

export interface DeliveryOrderItem {
  productId: string;
  name: string;
  quantity: number;
  unitsPerPresentation?: number;
  unitPrice: number;
  total: number;
  presentationName?: string;
}

export interface DeliveryOrder {
  id: string;
  publicCode: string;
  source: string;
  status: string;
  customerName: string;
  customerPhone: string;
  fulfillment: string;
  address: DeliveryAddress | null;
  paymentMethod: string;
  changeFor: number | null;
  notes: string | null;
  subtotal: number;
  deliveryFee: number;
  discount: number;
  total: number;
  items: DeliveryOrderItem[];
  stockReserved: boolean;
  receivedAt: string;
  updatedAt: string;
  scheduledFor: string | null;
  couponCode: string | null;
  cancellationReason: string | null;
}

export interface DeliverySettings {
  enabled: boolean;
  storeSlug: string;
  storeName: string;
  storeDescription: string;
  logoDataUrl: string;
  coverDataUrl: string;
  whatsapp: string;
  deliveryFee: number;
  minimumOrder: number;
  freeDeliveryFrom?: number | null;
  serviceRadiusKm?: number | null;
  preparationMinutes: number;
  acceptDelivery: boolean;
  acceptPickup: boolean;
  openingHours: Record<string, unknown>;
  pixKey: string;
  paymentMethods: string[];
  neighborhoods: unknown[];
  allowScheduling: boolean;
  pauseMessage: string;
  bannerMessage: string;
  operation: Record<string, unknown>;
}

const defaultPaymentMethods = ["Pix", "Dinheiro", "Cartão na entrega"];

/** The settings without a stored row. */
export function defaultDeliverySettings(): DeliverySettings {
  return {
    enabled: false,
    storeSlug: "",
    storeName: "",
    storeDescription: "",
    logoDataUrl: "",
    coverDataUrl: "",
    whatsapp: "",
    deliveryFee: 0,
    minimumOrder: 0,
    preparationMinutes: 30,
    acceptDelivery: true,
    acceptPickup: true,
    openingHours: {},
    pixKey: "",
    paymentMethods: [...defaultPaymentMethods],
    neighborhoods: [],
    allowScheduling: true,
    pauseMessage: "",
    bannerMessage: "",
    operation: {},
  };
}

/** The parsed JSON, or the fallback when parsing throws (a NULL column parses as null). */
export function parseJsonOr<T>(text: unknown, fallback: T): T {
  try {
    return JSON.parse(text as string) as T;
  } catch {
    return fallback;
  }
}

const text = (value: unknown): string => (value == null ? "" : String(value));
const textOrNull = (value: unknown): string | null => (value == null ? null : String(value));
const numberOr = (value: unknown, fallback: number): number => (value == null ? fallback : Number(value));

export function mapDeliveryOrder(row: Row): DeliveryOrder {
  return {
    id: row.id as string,
    publicCode: text(row.public_code),
    source: text(row.source),
    status: text(row.status),
    customerName: text(row.customer_name),
    customerPhone: text(row.customer_phone),
    fulfillment: text(row.fulfillment),
    address: parseJsonOr<DeliveryAddress | null>(row.address_json, {}),
    paymentMethod: text(row.payment_method),
    changeFor: row.change_for == null ? null : Number(row.change_for),
    notes: textOrNull(row.notes),
    subtotal: numberOr(row.subtotal, 0),
    deliveryFee: numberOr(row.delivery_fee, 0),
    discount: numberOr(row.discount, 0),
    total: numberOr(row.total, 0),
    items: listOr(parseJsonOr<unknown>(row.items_json, []), []) as DeliveryOrderItem[],
    stockReserved: Boolean(row.stock_reserved),
    receivedAt: text(row.received_at),
    updatedAt: text(row.updated_at),
    scheduledFor: textOrNull(row.scheduled_for),
    couponCode: textOrNull(row.coupon_code),
    cancellationReason: textOrNull(row.cancellation_reason),
  };
}

function listOr<T>(value: unknown, fallback: T[]): T[] {
  return Array.isArray(value) ? (value as T[]) : fallback;
}

function objectOr(value: unknown): Record<string, unknown> {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

/** Every order, newest first. */
export async function listDeliveryOrders(db?: Db): Promise<DeliveryOrder[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM delivery_orders ORDER BY received_at DESC");
  return rows.map(mapDeliveryOrder);
}

/** The row 'main', or the defaults when there is none. */
export async function loadDeliverySettings(db?: Db): Promise<DeliverySettings> {
  const [row] = await (await handleOf(db)).select("SELECT * FROM delivery_settings WHERE id='main' LIMIT 1");
  if (!row) return defaultDeliverySettings();
  const preparation = Number(row.preparation_minutes);
  return {
    enabled: Boolean(row.enabled),
    storeSlug: text(row.store_slug),
    storeName: text(row.store_name),
    storeDescription: text(row.store_description),
    logoDataUrl: text(row.logo_data_url),
    coverDataUrl: text(row.cover_data_url),
    whatsapp: text(row.whatsapp),
    deliveryFee: numberOr(row.delivery_fee, 0),
    minimumOrder: numberOr(row.minimum_order, 0),
    freeDeliveryFrom: row.free_delivery_from == null ? null : Number(row.free_delivery_from),
    serviceRadiusKm: row.service_radius_km == null ? null : Number(row.service_radius_km),
    preparationMinutes: row.preparation_minutes == null || preparation === 0 ? 30 : preparation,
    acceptDelivery: Boolean(row.accept_delivery),
    acceptPickup: Boolean(row.accept_pickup),
    openingHours: objectOr(parseJsonOr<unknown>(row.opening_hours_json, {})),
    pixKey: text(row.pix_key),
    paymentMethods: listOr(parseJsonOr<unknown>(row.payment_methods_json, null), [...defaultPaymentMethods]),
    neighborhoods: listOr(parseJsonOr<unknown>(row.neighborhoods_json, []), []),
    allowScheduling: Boolean(row.allow_scheduling),
    pauseMessage: text(row.pause_message),
    bannerMessage: text(row.banner_message),
    operation: objectOr(parseJsonOr<unknown>(row.operation_json, {})),
  };
}
