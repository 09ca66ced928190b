// Horizontal bars of sums by category, values as currency.
import { colors, tint } from "../../ui/colors";
import { formatCurrency } from "../../domain/money";
import { Card } from "../../ui/Card";
import type { CategorySum } from "./billFigures";

export function CategoryBars({ title, data, color }: { title: string; data: readonly CategorySum[]; color: string }) {
  const max = Math.max(0, ...data.map((d) => d.value));
  return (
    <Card className="p-4">
      <div className="mb-3 text-sm font-semibold" style={{ color: colors.cream }}>{title}</div>
      <div className="flex flex-col gap-2" role="list" aria-label={title}>
        {data.map((d) => (
          <div key={d.name} role="listitem" className="grid items-center gap-2" style={{ gridTemplateColumns: "10rem 1fr 7rem", fontSize: 12 }}>
            <span className="truncate" style={{ color: colors.muted }} title={d.name}>{d.name}</span>
            <span className="h-3 rounded-full" style={{ background: tint(color, 12) }}>
              <span className="block h-3 rounded-full" style={{ width: `${max > 0 ? (d.value / max) * 100 : 0}%`, background: color }} />
            </span>
            <span className="text-right font-semibold" style={{ color: colors.cream }}>{formatCurrency(d.value)}</span>
          </div>
        ))}
      </div>
    </Card>
  );
}
