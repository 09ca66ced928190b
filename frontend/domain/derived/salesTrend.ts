// Revenue over the period, by day, or by month beyond 62 days.
import { round2 } from "../money";
import type { Movement } from "../records";
import { figuresOfDay, type DayFigures } from "./movementIndex";
import type { PeriodChoice, PeriodWindow } from "./period";
import { DAY_MS, isSaleLine, rowTime, saleLinesOf } from "./saleLines";

export interface TrendBucket {
  key: number | string;
  label: string;
  value: number;
}

export interface SalesTrend {
  data: TrendBucket[];
  title: string;
  emptyMessage: string;
}

const trendWords: Record<string, string> = { hoje: "hoje", "7d": "7 dias", "30d": "30 dias", tudo: "todo o histórico" };

function midnight(time: number): number {
  const d = new Date(time);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

function two(n: number): string {
  return String(n).padStart(2, "0");
}

const dayText = (d: Date) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
const monthText = (d: Date) => `${d.getFullYear()}-${d.getMonth()}`;

/** The period's empty buckets, by day or by month, from its first day (for "tudo", the day of `earliest`) to its last. */
function trendFrame(choice: PeriodChoice, window: PeriodWindow, earliest: number, now: number) {
  const endDay = midnight(Number.isFinite(window.end) ? window.end : now);
  let startDay = window.start === 0 ? endDay : midnight(window.start);
  if (choice.period === "tudo") startDay = midnight(Math.min(earliest, endDay));
  const days = Math.max(1, Math.round((endDay - startDay) / DAY_MS) + 1);
  const byMonth = days > 62;
  // Buckets are found by their local day or month text, so a line lands in its calendar day or month.
  const buckets = new Map<string, TrendBucket>();
  if (byMonth) {
    // Made per call: a formatter keeps the time zone it was made in.
    const monthLabel = new Intl.DateTimeFormat("pt-BR", { month: "short", year: "2-digit" });
    const start = new Date(startDay);
    const end = new Date(endDay);
    for (let d = new Date(start.getFullYear(), start.getMonth(), 1); d <= end; d = new Date(d.getFullYear(), d.getMonth() + 1, 1)) {
      buckets.set(monthText(d), { key: monthText(d), label: monthLabel.format(d).replace(".", ""), value: 0 });
    }
  } else {
    for (let i = 0; i < days; i += 1) {
      const d = new Date(startDay + i * DAY_MS);
      buckets.set(dayText(d), { key: d.getTime(), label: `${two(d.getDate())}/${two(d.getMonth() + 1)}`, value: 0 });
    }
  }
  return { buckets, keyOf: byMonth ? monthText : dayText, byMonth };
}

function trendOf(choice: PeriodChoice, buckets: Map<string, TrendBucket>, byMonth: boolean): SalesTrend {
  const word = trendWords[choice.period] ?? "período selecionado";
  return {
    data: [...buckets.values()],
    title: `Faturamento por ${byMonth ? "mês" : "dia"} · ${word}`,
    emptyMessage: `Sem vendas no ${word}`,
  };
}

/** Each bucket adds its lines in list order, rounding to the cent at each line. */
export function salesTrend(choice: PeriodChoice, window: PeriodWindow, movementsInPeriod: readonly Movement[], now: number): SalesTrend {
  const lines = saleLinesOf(movementsInPeriod);
  let earliest = Infinity;
  if (choice.period === "tudo") {
    for (const line of lines) {
      const time = rowTime(line);
      if (time < earliest) earliest = time;
    }
  }
  const { buckets, keyOf, byMonth } = trendFrame(choice, window, earliest, now);
  for (const line of lines) {
    const d = new Date(rowTime(line));
    if (Number.isNaN(d.getTime())) continue;
    const bucket = buckets.get(keyOf(d));
    if (bucket) bucket.value = round2(bucket.value + line.value);
  }
  return trendOf(choice, buckets, byMonth);
}

/**
 * The same from the period's records by local day, newest day first, each
 * day's in list order (as `DayIndex.windowDays` gives them): a day's bucket is
 * found once for all its lines. When the bucket and each of the day's values
 * are whole cents, rounding at each line is adding the cents, so the day's
 * cents go in at once. `figuresOf` gives a day's figures (an index keeps them).
 */
export function salesTrendOfDays(
  choice: PeriodChoice,
  window: PeriodWindow,
  days: readonly { start: number; rows: readonly Movement[] }[],
  now: number,
  figuresOf: (rows: readonly Movement[]) => DayFigures = figuresOfDay,
): SalesTrend {
  let earliest = Infinity;
  if (choice.period === "tudo") {
    for (let i = days.length - 1; i >= 0 && earliest === Infinity; i -= 1) earliest = figuresOf(days[i].rows).earliestSale;
  }
  const { buckets, keyOf, byMonth } = trendFrame(choice, window, earliest, now);
  for (const day of days) {
    const bucket = buckets.get(keyOf(new Date(day.start)));
    if (!bucket) continue;
    const { cents } = figuresOf(day.rows);
    const held = Math.round(bucket.value * 100);
    if (!Number.isNaN(cents) && held / 100 === bucket.value) bucket.value = (held + cents) / 100;
    else for (const line of day.rows) if (isSaleLine(line)) bucket.value = round2(bucket.value + line.value);
  }
  return trendOf(choice, buckets, byMonth);
}
