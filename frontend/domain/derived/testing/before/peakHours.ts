// Sales by hour of the day.
import type { Movement } from "../../../records";
import { saleKey, saleLinesOf, timeOf } from "./saleLines";

export interface HourRow {
  hour: number;
  label: string;
  vendas: number;
}

export interface PeakHourData {
  hours: HourRow[];
  /** The hour with the most sales, the earliest on a tie; null without sales. */
  peak: HourRow | null;
}

/** Each sale counts once, at the local hour of its first line in list order. */
export function peakHourData(movementsInPeriod: readonly Movement[]): PeakHourData {
  const hours: HourRow[] = Array.from({ length: 24 }, (_, hour) => ({ hour, label: `${hour}h`, vendas: 0 }));
  const seen = new Set<string>();
  for (const line of saleLinesOf(movementsInPeriod)) {
    const key = saleKey(line);
    if (seen.has(key)) continue;
    seen.add(key);
    const time = timeOf(line.date);
    if (!Number.isNaN(time)) hours[new Date(time).getHours()].vendas += 1;
  }
  let peak: HourRow | null = null;
  for (const row of hours) if (row.vendas > 0 && (!peak || row.vendas > peak.vendas)) peak = row;
  return { hours, peak };
}
