// What an order takes from each product's stock.
import type { DeliveryOrder, DeliveryOrderItem } from "./delivery";

/** Stock units of one item: presentations × units per presentation (1 when missing). */
export function itemUnits(item: DeliveryOrderItem): number {
  return (Number(item.quantity) || 0) * (Number(item.unitsPerPresentation) || 1);
}

/** Units per product id, summed over the order's items, in the items' order. */
export function unitsByProduct(order: Pick<DeliveryOrder, "items">): Map<string, number> {
  const units = new Map<string, number>();
  for (const item of order.items) units.set(item.productId, (units.get(item.productId) ?? 0) + itemUnits(item));
  return units;
}

/** The name an item is shown by. */
export function itemLabel(item: DeliveryOrderItem): string {
  return item.presentationName || item.name;
}
