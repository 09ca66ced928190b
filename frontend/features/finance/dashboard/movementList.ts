// "Movimentações recentes": the newest movements and cancelled sales, filtered by type.
import type { CancelledSale, Movement } from "../../../domain/records";
import { newestFirst, timeOf } from "../../../domain/derived/saleLines";

export const recentMovementLimit = 40;
export const shownMovementLimit = 8;

export const movementFilters = [
  { id: "todos", label: "Todos" },
  { id: "saida", label: "Vendas" },
  { id: "entrada", label: "Entradas" },
  { id: "ajuste", label: "Ajustes" },
  { id: "cancelamento", label: "Cancelamentos" },
  { id: "despesa", label: "Despesas" },
] as const;

export type MovementFilterId = (typeof movementFilters)[number]["id"];

/** A movement, or a cancelled sale shaped as one. */
export type MovementEntry = Pick<Movement, "id" | "type" | "date" | "value" | "qty" | "operatorName"> & Partial<Movement>;

export function cancelledSaleEntry(sale: CancelledSale): MovementEntry {
  return { id: `cancelled-${sale.id}`, type: "cancelamento", date: sale.date, value: sale.total, qty: sale.itemCount || 0, operatorName: sale.operatorName };
}

const time = (entry: { date: string }) => {
  const t = timeOf(entry.date);
  return Number.isNaN(t) ? -Infinity : t;
};

/**
 * The 40 newest entries. `movements` is the root's list, newest first, so only
 * its head is read: the first 40 are merged with the cancelled sales.
 */
export function recentMovementEntries(movements: readonly Movement[], cancelledSales: readonly CancelledSale[]): MovementEntry[] {
  const head: MovementEntry[] = newestFirst(movements.slice(0, recentMovementLimit));
  const cancelled = newestFirst(cancelledSales).slice(0, recentMovementLimit).map(cancelledSaleEntry);
  const merged: MovementEntry[] = [];
  let i = 0;
  let j = 0;
  while (merged.length < recentMovementLimit && (i < head.length || j < cancelled.length)) {
    // On equal times the movement comes first.
    if (j >= cancelled.length || (i < head.length && time(head[i]) >= time(cancelled[j]))) merged.push(head[i++]);
    else merged.push(cancelled[j++]);
  }
  return merged;
}

export interface ShownMovements {
  rows: MovementEntry[];
  /** "Mostrando as 8 movimentações mais recentes" when the filter keeps more than are shown. */
  note: string | null;
}

export function shownMovements(entries: readonly MovementEntry[], filter: MovementFilterId): ShownMovements {
  const kept = filter === "todos" ? entries : entries.filter((entry) => entry.type === filter);
  const rows = kept.slice(0, shownMovementLimit);
  return { rows, note: kept.length > rows.length ? `Mostrando as ${shownMovementLimit} movimentações mais recentes` : null };
}
