// The sale's local calendar day as dd/mm/aaaa.
import { formatDateOnly, localDayOf } from "../../domain/dates";

export function receivableDay(instant: string): string {
  const d = new Date(instant);
  return Number.isNaN(d.getTime()) ? "" : formatDateOnly(localDayOf(d));
}
