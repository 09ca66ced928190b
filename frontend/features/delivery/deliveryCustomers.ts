// The delivery customers: orders grouped by phone, and the page's figures.
import type { DeliveryOrder } from "../../domain/delivery";
import { oneDecimal } from "../../domain/money";

export interface DeliveryCustomer {
  name: string;
  phone: string;
  orders: number;
  total: number;
}

/** One group per phone, named after its first order in the list (newest first); largest total first. */
export function deliveryCustomers(orders: readonly DeliveryOrder[]): DeliveryCustomer[] {
  const groups = new Map<string, DeliveryCustomer>();
  for (const order of orders) {
    const group = groups.get(order.customerPhone);
    if (group) {
      group.orders += 1;
      group.total += Number(order.total) || 0;
    } else {
      groups.set(order.customerPhone, { name: order.customerName, phone: order.customerPhone, orders: 1, total: Number(order.total) || 0 });
    }
  }
  return [...groups.values()].sort((a, b) => b.total - a.total);
}

/** One decimal with the pt-BR comma ("1,5"); "0" without customers. */
export function ordersPerCustomer(orderCount: number, customerCount: number): string {
  return customerCount ? oneDecimal(orderCount / customerCount) : "0";
}

export interface DeliveryCustomerFigures {
  customers: number;
  recurring: number;
  perCustomer: string;
  best: string;
}

export function deliveryCustomerFigures(orders: readonly DeliveryOrder[], groups: readonly DeliveryCustomer[] = deliveryCustomers(orders)): DeliveryCustomerFigures {
  return {
    customers: groups.length,
    recurring: groups.filter((g) => g.orders > 1).length,
    perCustomer: ordersPerCustomer(orders.length, groups.length),
    best: groups[0]?.name ?? "—",
  };
}

/** The avatar's letter: the name's first, "C" without a name. */
export function customerInitial(name: string): string {
  return name.trim().charAt(0).toUpperCase() || "C";
}
