// The history's periods: their choices, the custom dates a period starts from, and their labels.
import { formatDateOnly, localDayOf } from "../../../domain/dates";
import { DAY_MS } from "../../../domain/derived/saleLines";

export type HistoryPeriod = "hoje" | "7d" | "30d" | "tudo" | "custom";

export const historyPeriods: readonly { id: HistoryPeriod; label: string }[] = [
  { id: "hoje", label: "Hoje" },
  { id: "7d", label: "7 dias" },
  { id: "30d", label: "30 dias" },
  { id: "tudo", label: "Tudo" },
  { id: "custom", label: "Personalizado" },
];

/** The custom dates a fresh screen, or "Personalizado" with a date missing, starts from. */
export function initialCustomDates(now: number): { from: string; to: string } {
  return { from: localDayOf(new Date(now - 29 * DAY_MS)), to: localDayOf(new Date(now)) };
}

export function historyPeriodLabel(period: string, from: string, to: string): string {
  if (period === "custom") {
    return from && to ? `${formatDateOnly(from)} a ${formatDateOnly(to)}` : "Período personalizado";
  }
  return historyPeriods.find((p) => p.id === period)?.label ?? "Tudo";
}
