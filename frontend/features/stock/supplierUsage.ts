// The supplier register's matching key and each supplier's use in products and bills.
import type { Bill, Product, Supplier } from "../../domain/records";
import { foldText } from "../../domain/search";

/**
 * Trimmed, pt-BR lower case, accents stripped; inner blanks kept as they are
 * (so "A  B" and "A B" are different keys here).
 */
export function normalizeSupplierKey(text: unknown): string {
  if (text === null || text === undefined) return "";
  return foldText(String(text).trim());
}

export interface SupplierUsage {
  products: number;
  bills: number;
  openValue: number;
}

const emptyUsage = (): SupplierUsage => ({ products: 0, bills: 0, openValue: 0 });

/** Usage per key, in one pass over products and bills. */
export function supplierUsageByKey(
  products: readonly Pick<Product, "supplier">[],
  bills: readonly Pick<Bill, "supplier" | "status" | "value">[],
): Map<string, SupplierUsage> {
  const byKey = new Map<string, SupplierUsage>();
  const of = (key: string) => {
    let usage = byKey.get(key);
    if (!usage) byKey.set(key, (usage = emptyUsage()));
    return usage;
  };
  for (const p of products) of(normalizeSupplierKey(p.supplier)).products += 1;
  for (const b of bills) {
    const usage = of(normalizeSupplierKey(b.supplier));
    usage.bills += 1;
    if (b.status === "aberta") usage.openValue += Number(b.value) || 0;
  }
  return byKey;
}

/** A supplier's usage from the table of `supplierUsageByKey`. */
export const usageOf = (table: ReadonlyMap<string, SupplierUsage>, supplier: Pick<Supplier, "name">) =>
  table.get(normalizeSupplierKey(supplier.name)) ?? emptyUsage();

/** Whether the search key is in the key of the name, contact, phone, e-mail or document. */
export function supplierMatches(supplier: Supplier, searchKey: string): boolean {
  if (searchKey === "") return true;
  return [supplier.name, supplier.contactName, supplier.phone, supplier.email, supplier.document].some((field) =>
    normalizeSupplierKey(field).includes(searchKey),
  );
}

/** Suppliers shown: active ones unless inactive are asked for, then the search. */
export function visibleSuppliers(suppliers: readonly Supplier[], search: string, showInactive: boolean): Supplier[] {
  const key = normalizeSupplierKey(search);
  return suppliers.filter((s) => (showInactive || s.active) && supplierMatches(s, key));
}
