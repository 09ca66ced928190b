// The shop's own delivery orders and its storefront settings, as the screens hold them.
import type { LotAllocation } from "./records";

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
  /** The lots a confirmed order took this item's units from. */
  lotAllocations?: LotAllocation[];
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

export const defaultPaymentMethods = ["Pix", "Dinheiro", "Cartão na entrega"];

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
