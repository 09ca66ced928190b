import { TrendingDown, TrendingUp } from "lucide-react";
import { colors } from "./colors";

/** Whether a change of `pct` is good news: a rise, or with `invert` (costs, losses) a fall. */
export function isGoodChange(pct: number, invert = false): boolean {
  return invert ? pct <= 0 : pct >= 0;
}

/** The badge's text: the size of the change, without sign, to the whole per cent. */
export function deltaBadgeText(pct: number): string {
  return `${Math.round(Math.abs(pct))}%`;
}

export function DeltaBadge({ pct, invert = false }: { pct: number; invert?: boolean }) {
  const good = isGoodChange(pct, invert);
  const Arrow = pct >= 0 ? TrendingUp : TrendingDown;
  return (
    <span
      className="inline-flex items-center gap-1 rounded-full px-1.5 py-0.5 text-xs font-semibold"
      style={{ color: good ? colors.sage : colors.red, background: good ? "rgba(143,165,130,0.15)" : "rgba(192,97,106,0.15)" }}
    >
      <Arrow size={11} />
      {deltaBadgeText(pct)}
    </span>
  );
}
