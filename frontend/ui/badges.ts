// Due-date and expiry badges shown beside bills and products.
import { colors, type ColorValue } from "./colors";
import { daysToExpiry, daysUntil } from "../domain/dates";

export type ExpiryLevel = "7d" | "15d" | "30d";

export interface Badge {
  label: string;
  color: ColorValue;
  level?: ExpiryLevel;
}

export function billDueBadge(day: string): Badge {
  const d = daysUntil(day);
  if (d < 0) return { label: `Venceu há ${-d}d`, color: colors.red };
  if (d === 0) return { label: "Vence hoje", color: colors.red };
  if (d <= 3) return { label: `Vence em ${d}d`, color: colors.brass };
  return { label: `Vence em ${d}d`, color: colors.mutedSoft };
}

/** Null when there is no day, or it is more than 30 days ahead (or not a day). */
export function expiryBadge(day: string | null | undefined, now: Date | number = Date.now()): Badge | null {
  const d = daysToExpiry(day, now);
  if (d === null) return null;
  if (d < 0) return { label: `Vencido há ${-d}d`, color: colors.red };
  if (d === 0) return { label: "Vence hoje", color: colors.red };
  if (d <= 7) return { label: `Vence em ${d}d · crítico`, color: colors.red, level: "7d" };
  if (d <= 15) return { label: `Vence em ${d}d · atenção`, color: colors.brass, level: "15d" };
  return { label: `Vence em ${d}d · programe promoção`, color: colors.mutedSoft, level: "30d" };
}
