// The pieces the detail dialogs draw with: figure cards and striped lists.
import type { ReactNode } from "react";
import { colors, tint } from "../../../../ui/colors";
import { VirtualList } from "../../../../ui/VirtualList";

export function FigureCard({ label, value, color = colors.cream, sub }: { label: string; value: ReactNode; color?: string; sub?: ReactNode }) {
  return (
    <div className="rounded-xl p-3" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }} data-figure={label}>
      <div className="text-[11px] font-semibold uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
      <div className="mt-1 text-lg font-bold" style={{ color }}>{value}</div>
      {sub ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{sub}</div> : null}
    </div>
  );
}

export function DetailSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="mt-5">
      <div className="mb-2 text-xs font-semibold uppercase tracking-wide" style={{ color: colors.muted }}>{title}</div>
      {children}
    </div>
  );
}

export interface StripedRow {
  key: string;
  main: ReactNode;
  detail?: ReactNode;
  value: ReactNode;
  valueDetail?: ReactNode;
  valueColor?: string;
}

/** Long lists (every product ever sold) are drawn a window at a time. */
export function StripedList({ rows, empty }: { rows: readonly StripedRow[]; empty: string }) {
  if (rows.length === 0) return <div className="py-4 text-center text-xs" style={{ color: colors.mutedSoft }}>{empty}</div>;
  return (
    <div className="overflow-hidden rounded-xl" style={{ border: `1px solid ${colors.border}` }} role="list">
      <VirtualList
        items={rows}
        itemKey={(row) => row.key}
        estimateSize={52}
        renderItem={(row, i) => (
          <div role="listitem" className="flex items-center justify-between gap-3 px-3 py-2 text-sm" style={{ background: i % 2 ? tint(colors.panel2, 60) : "transparent" }}>
            <div className="min-w-0">
              <div className="truncate" style={{ color: colors.cream }}>{row.main}</div>
              {row.detail ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{row.detail}</div> : null}
            </div>
            <div className="shrink-0 text-right">
              <div className="font-semibold" style={{ color: row.valueColor ?? colors.cream }}>{row.value}</div>
              {row.valueDetail ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{row.valueDetail}</div> : null}
            </div>
          </div>
        )}
      />
    </div>
  );
}

/** "-R$ 50,00" in red for a negative amount; the amount itself otherwise. */
export function signedAmount(value: number, format: (n: number) => string): { text: string; negative: boolean } {
  return value < 0 ? { text: `-${format(Math.abs(value))}`, negative: true } : { text: format(value), negative: false };
}
