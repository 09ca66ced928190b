// Revenue over the period, by day, or by month beyond 62 days.
import { round2 } from "../../../money";
import type { Movement } from "../../../records";
import type { PeriodChoice, PeriodWindow } from "./period";
import { DAY_MS, saleLinesOf, timeOf } from "./saleLines";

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

export function salesTrend(choice: PeriodChoice, window: PeriodWindow, movementsInPeriod: readonly Movement[], now: number): SalesTrend {
  const lines = saleLinesOf(movementsInPeriod);
  const endDay = midnight(Number.isFinite(window.end) ? window.end : now);
  let startDay = window.start === 0 ? endDay : midnight(window.start);
  if (choice.period === "tudo") {
    let earliest = endDay;
    for (const line of lines) {
      const time = timeOf(line.date);
      if (time < earliest) earliest = time;
    }
    startDay = midnight(earliest);
  }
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
  for (const line of lines) {
    const d = new Date(timeOf(line.date));
    if (Number.isNaN(d.getTime())) continue;
    const bucket = buckets.get(byMonth ? monthText(d) : dayText(d));
    if (bucket) bucket.value = round2(bucket.value + line.value);
  }
  const word = trendWords[choice.period] ?? "período selecionado";
  return {
    data: [...buckets.values()],
    title: `Faturamento por ${byMonth ? "mês" : "dia"} · ${word}`,
    emptyMessage: `Sem vendas no ${word}`,
  };
}
