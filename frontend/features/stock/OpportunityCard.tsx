// A section of the opportunities page: a titled list with its count and "Ver estoque".
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import { Card } from "../../ui/Card";
import { IconBadge } from "../../ui/IconBadge";

export interface OpportunityRow {
  key: string;
  title: ReactNode;
  detail: ReactNode;
  side: ReactNode;
}

export interface OpportunityCardProps {
  icon: LucideIcon;
  color: string;
  title: string;
  count: number;
  subtitle: string;
  rows: readonly OpportunityRow[];
  emptyText: string;
  onOpenStock: () => void;
}

export function OpportunityCard({ icon, color, title, count, subtitle, rows, emptyText, onOpenStock }: OpportunityCardProps) {
  return (
    <Card className="flex flex-col gap-3 p-4">
      <div className="flex items-center gap-3" data-testid="opportunity-card">
        <IconBadge icon={icon} color={color} size={36} />
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <span className="font-semibold" style={{ color: colors.cream }}>{title}</span>
            <span className="rounded-full px-2 py-0.5 text-[11px] font-bold" style={{ background: tint(color, 16), color }} data-testid="opportunity-count">
              {count}
            </span>
          </div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{subtitle}</div>
        </div>
        <button type="button" className="text-xs font-semibold" style={{ color: colors.brass }} onClick={onOpenStock}>Ver estoque</button>
      </div>
      {rows.length === 0 ? (
        <div className="text-sm" style={{ color: colors.mutedSoft }}>{emptyText}</div>
      ) : (
        <ul className="flex flex-col gap-2">
          {rows.map((row) => (
            <li key={row.key} className="flex items-center justify-between gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
              <div className="min-w-0">
                <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{row.title}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{row.detail}</div>
              </div>
              <div className="shrink-0 text-right text-sm font-semibold">{row.side}</div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
