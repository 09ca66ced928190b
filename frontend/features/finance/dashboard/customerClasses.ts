// "Curva ABC de clientes": customers per class and the five class-A customers who bought the most.
import type { Customer, Movement } from "../../../domain/records";

export interface CustomerClasses {
  counts: { A: number; B: number; C: number };
  topA: { customer: Customer; total: number }[];
}

export function customerClasses(customers: readonly Customer[], abcByCustomer: ReadonlyMap<string, string>, movements: readonly Movement[]): CustomerClasses {
  const counts = { A: 0, B: 0, C: 0 };
  const classA = new Map<string, Customer>();
  for (const customer of customers) {
    const abc = abcByCustomer.get(customer.id);
    if (abc === "A" || abc === "B" || abc === "C") counts[abc] += 1;
    if (abc === "A") classA.set(customer.id, customer);
  }
  const totals = new Map<string, number>();
  if (classA.size > 0) {
    for (const line of movements) {
      if (line.type === "saida" && line.customerId && classA.has(line.customerId)) totals.set(line.customerId, (totals.get(line.customerId) ?? 0) + line.value);
    }
  }
  const topA = [...classA.values()]
    .map((customer) => ({ customer, total: totals.get(customer.id) ?? 0 }))
    .sort((a, b) => b.total - a.total)
    .slice(0, 5);
  return { counts, topA };
}
