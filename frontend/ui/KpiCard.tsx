import { TrendingDown, TrendingUp, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "./colors";
import { Card } from "./Card";
import { isGoodChange } from "./DeltaBadge";
import { IconBadge } from "./IconBadge";
import { useAnimatedNumber } from "./useAnimatedNumber";

export type KpiTone = "good" | "bad" | string | undefined;

export interface KpiComparison {
  pct: number;
  label: string;
  invert?: boolean;
}

export function toneColor(tone: KpiTone): string {
  if (tone === "good") return colors.sage;
  if (tone === "bad") return colors.red;
  return colors.brass;
}

/** How a comparison is drawn: the arrow follows the sign, the colour whether the change is good. */
export function comparisonView({ pct, invert = false }: KpiComparison): { up: boolean; text: string; good: boolean } {
  const up = pct >= 0;
  const whole = Math.round(pct);
  return { up, text: `${up ? "+" : ""}${Object.is(whole, -0) ? 0 : whole}%`, good: isGoodChange(pct, invert) };
}

export interface KpiCardProps {
  icon: LucideIcon;
  label: ReactNode;
  value?: ReactNode;
  numericValue?: number;
  format?: (n: number) => ReactNode;
  sub?: ReactNode;
  tone?: KpiTone;
  comparison?: KpiComparison;
  onClick?: () => void;
}

export function KpiCard({ icon, label, value, numericValue, format, sub, tone, comparison, onClick }: KpiCardProps) {
  const numeric = typeof numericValue === "number" && !Number.isNaN(numericValue);
  const animated = useAnimatedNumber(numeric ? numericValue : 0);
  const color = toneColor(tone);
  const shown = numeric ? (format ? format(animated) : animated) : value;
  return (
    <Card className="app-kpi-card" onClick={onClick}>
      <div className="app-kpi-accent" style={{ background: tint(color, 70) }} />
      <div className="app-kpi-glow" style={{ background: tint(color, 14) }} />
      <div className="relative flex items-center justify-between gap-2">
        <span className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>
          {label}
        </span>
        <IconBadge icon={icon} color={color} size={30} />
      </div>
      <div className="app-kpi-value relative mt-2">{shown}</div>
      {sub ? (
        <div className="relative mt-1 text-xs font-medium" style={{ color }}>
          {sub}
        </div>
      ) : null}
      {comparison ? <Comparison comparison={comparison} /> : null}
      {onClick ? (
        <div className="relative mt-2 text-[10px]" style={{ color: colors.mutedSoft }}>
          ver detalhes →
        </div>
      ) : null}
    </Card>
  );
}

function Comparison({ comparison }: { comparison: KpiComparison }) {
  const { up, text, good } = comparisonView(comparison);
  const Arrow = up ? TrendingUp : TrendingDown;
  return (
    <div
      className="relative mt-1 flex items-center gap-1 text-[10px] font-bold"
      title={comparison.label}
      style={{ color: good ? colors.sage : colors.red }}
    >
      <Arrow size={11} />
      <span>{text}</span>
      <span className="font-normal" style={{ color: colors.mutedSoft }}>
        · {comparison.label}
      </span>
    </div>
  );
}
