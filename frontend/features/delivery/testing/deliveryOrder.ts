// A complete delivery order for the module's tests: a delivery paid by Pix, two items.
import type { DeliveryOrder } from "../../../domain/delivery";

export const deliveryOrder = (fields: Partial<DeliveryOrder> = {}): DeliveryOrder => ({
  id: "o1",
  publicCode: "004321",
  source: "local",
  status: "novo",
  customerName: "Ana",
  customerPhone: "11988887777",
  fulfillment: "delivery",
  address: { street: "Rua das Flores", number: "12", neighborhood: "", city: "Campinas" },
  paymentMethod: "Pix",
  changeFor: null,
  notes: null,
  subtotal: 44.9,
  deliveryFee: 5,
  discount: 0,
  total: 49.9,
  items: [
    { productId: "skol", name: "Skol Lata", presentationName: "Fardo 12", quantity: 2, unitsPerPresentation: 12, unitPrice: 19.95, total: 39.9 },
    { productId: "gelo", name: "Gelo 5kg", quantity: 1, unitPrice: 5, total: 5 },
  ],
  stockReserved: false,
  receivedAt: "2026-12-16T12:00:00.000Z",
  updatedAt: "2026-12-16T12:00:00.000Z",
  scheduledFor: null,
  couponCode: null,
  cancellationReason: null,
  ...fields,
});
