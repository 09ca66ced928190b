// The shop's own delivery orders and the storefront settings row.
import { nowIso } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { newUuid } from "../domain/ids";
import { defaultDeliverySettings, defaultPaymentMethods, type DeliveryAddress, type DeliveryOrder, type DeliveryOrderItem, type DeliverySettings } from "../domain/delivery";
import type { Row } from "../domain/records";
import { readNumber } from "../domain/money";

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

/** The order as stored; null when there is none. */
export async function readDeliveryOrder(id: string, db?: Db): Promise<DeliveryOrder | null> {
  const [row] = await (await handleOf(db)).select("SELECT * FROM delivery_orders WHERE id = $1", [id]);
  return row ? mapDeliveryOrder(row) : null;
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

const flag = (value: unknown): number => (value ? 1 : 0);
const textOrNullWhenEmpty = (value: unknown): string | null => (value == null || value === "" ? null : String(value));
/** A typed number: `fallback` when it is not one (an empty text is not). */
const typedNumber = (value: unknown, fallback: number): number => {
  const n = typeof value === "number" ? value : readNumber(typeof value === "string" ? value : "", "quantity");
  return n !== null && Number.isFinite(n) ? n : fallback;
};
/** An optional amount: NULL when empty, not a number or 0. */
const amountOrNull = (value: unknown): number | null => {
  const n = typedNumber(value, 0);
  return n === 0 ? null : n;
};

/** Writes a new order with the module's defaults; the public code is stored as text ("004321" stays). */
export async function insertDeliveryOrder(order: Partial<DeliveryOrder> & { id: string; publicCode: string; receivedAt: string }, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO delivery_orders (id, public_code, source, status, customer_name, customer_phone, fulfillment, address_json,
       payment_method, change_for, notes, subtotal, delivery_fee, discount, total, items_json, stock_reserved, received_at, updated_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19)`,
    [
      order.id,
      String(order.publicCode),
      order.source || "local",
      order.status || "novo",
      order.customerName ?? "",
      order.customerPhone ?? "",
      order.fulfillment || "delivery",
      JSON.stringify(order.address ?? {}),
      order.paymentMethod ?? "",
      order.changeFor == null || (order.changeFor as unknown) === "" ? null : Number(order.changeFor),
      textOrNullWhenEmpty(order.notes),
      Number(order.subtotal) || 0,
      Number(order.deliveryFee) || 0,
      Number(order.discount) || 0,
      Number(order.total) || 0,
      JSON.stringify(order.items ?? []),
      flag(order.stockReserved),
      order.receivedAt,
      order.updatedAt || order.receivedAt,
    ],
  );
}

/**
 * The order's new status (and reservation flag, kept when null) with one history
 * row at the same instant; `items`, when given, replace the stored items.
 */
export async function updateDeliveryOrderStatus(
  id: string,
  status: string,
  stockReserved?: boolean | null,
  items?: readonly DeliveryOrderItem[] | null,
  db?: Db,
): Promise<string> {
  const handle = await handleOf(db);
  const now = nowIso();
  const reserved = stockReserved == null ? null : flag(stockReserved);
  if (items) {
    await handle.execute(
      "UPDATE delivery_orders SET status=$1, stock_reserved=COALESCE($2,stock_reserved), updated_at=$3, items_json=$4 WHERE id=$5",
      [status, reserved, now, JSON.stringify(items), id],
    );
  } else {
    await handle.execute("UPDATE delivery_orders SET status=$1, stock_reserved=COALESCE($2,stock_reserved), updated_at=$3 WHERE id=$4", [
      status,
      reserved,
      now,
      id,
    ]);
  }
  await handle.execute("INSERT INTO delivery_status_history (id,order_id,status,created_at) VALUES ($1,$2,$3,$4)", [newUuid(), id, status, now]);
  return now;
}

const settingsColumns = [
  "enabled",
  "store_slug",
  "whatsapp",
  "delivery_fee",
  "minimum_order",
  "free_delivery_from",
  "service_radius_km",
  "preparation_minutes",
  "accept_delivery",
  "accept_pickup",
  "updated_at",
  "pix_key",
  "payment_methods_json",
  "neighborhoods_json",
  "allow_scheduling",
  "pause_message",
  "banner_message",
  "opening_hours_json",
  "store_name",
  "store_description",
  "logo_data_url",
  "cover_data_url",
  "operation_json",
];

/** Creates or replaces the row 'main'; numbers typed as text are read, as the form sends them. */
export async function upsertDeliverySettings(settings: Partial<Record<keyof DeliverySettings, unknown>>, db?: Db): Promise<void> {
  const values = [
    flag(settings.enabled),
    textOrNullWhenEmpty(settings.storeSlug),
    textOrNullWhenEmpty(settings.whatsapp),
    typedNumber(settings.deliveryFee, 0),
    typedNumber(settings.minimumOrder, 0),
    amountOrNull(settings.freeDeliveryFrom),
    amountOrNull(settings.serviceRadiusKm),
    typedNumber(settings.preparationMinutes, 0) || 30,
    flag(settings.acceptDelivery),
    flag(settings.acceptPickup),
    nowIso(),
    textOrNullWhenEmpty(settings.pixKey),
    JSON.stringify(settings.paymentMethods ?? []),
    JSON.stringify(settings.neighborhoods ?? []),
    flag(settings.allowScheduling),
    textOrNullWhenEmpty(settings.pauseMessage),
    textOrNullWhenEmpty(settings.bannerMessage),
    JSON.stringify(settings.openingHours ?? {}),
    textOrNullWhenEmpty(settings.storeName),
    textOrNullWhenEmpty(settings.storeDescription),
    textOrNullWhenEmpty(settings.logoDataUrl),
    textOrNullWhenEmpty(settings.coverDataUrl),
    JSON.stringify(settings.operation ?? {}),
  ];
  const placeholders = values.map((_, i) => `$${i + 1}`).join(", ");
  const updates = settingsColumns.map((column) => `${column}=excluded.${column}`).join(", ");
  await (await handleOf(db)).execute(
    `INSERT INTO delivery_settings (id, ${settingsColumns.join(", ")}) VALUES ('main', ${placeholders})
     ON CONFLICT(id) DO UPDATE SET ${updates}`,
    values,
  );
}
