// Sales by hour of the day.
import type { Movement } from "../records";
import { isSaleLine, rowTime, saleKey, saleLinesOf } from "./saleLines";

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

function hoursOf(count: (hours: HourRow[]) => void): PeakHourData {
  const hours: HourRow[] = Array.from({ length: 24 }, (_, hour) => ({ hour, label: `${hour}h`, vendas: 0 }));
  count(hours);
  let peak: HourRow | null = null;
  for (const row of hours) if (row.vendas > 0 && (!peak || row.vendas > peak.vendas)) peak = row;
  return { hours, peak };
}

/** Each sale counts once, at the local hour of its first line in list order. */
export function peakHourData(movementsInPeriod: readonly Movement[]): PeakHourData {
  return hoursOf((hours) => {
    const seen = new Set<string>();
    for (const line of saleLinesOf(movementsInPeriod)) {
      const key = saleKey(line);
      if (seen.has(key)) continue;
      seen.add(key);
      const time = rowTime(line);
      if (!Number.isNaN(time)) hours[new Date(time).getHours()].vendas += 1;
    }
  });
}

/** The same from the number of sales at each hour. */
export function peakHourDataOfCounts(counts: readonly number[]): PeakHourData {
  return hoursOf((hours) => {
    for (const row of hours) row.vendas = counts[row.hour];
  });
}

const HOUR_MS = 3_600_000;

/**
 * The same from the period's records by local day, newest day first, each
 * day's in list order: on a day of 24 hours a line's hour is its distance
 * from the day's midnight.
 */
export function peakHourDataOfDays(days: readonly { start: number; end: number; rows: readonly Movement[] }[]): PeakHourData {
  return hoursOf((hours) => {
    const seen = new Set<string>();
    for (const day of days) {
      const plain = day.end - day.start === 24 * HOUR_MS;
      for (const line of day.rows) {
        if (!isSaleLine(line)) continue;
        const key = saleKey(line);
        if (seen.has(key)) continue;
        seen.add(key);
        const time = rowTime(line);
        hours[plain ? Math.floor((time - day.start) / HOUR_MS) : new Date(time).getHours()].vendas += 1;
      }
    }
  });
}
