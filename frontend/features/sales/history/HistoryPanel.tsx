// A titled panel of the history screen, with an optional figure at the right of its title.
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { colors } from "../../../ui/colors";
import { Card } from "../../../ui/Card";

export function HistoryPanel({ title, icon: Icon, aside, children, className = "" }: {
  title: string;
  icon?: LucideIcon;
  aside?: ReactNode;
  children?: ReactNode;
  className?: string;
}) {
  return (
    <Card className={`flex flex-col gap-3 p-4 ${className}`}>
      <div className="flex items-center justify-between gap-2">
        <h3 className="flex items-center gap-1.5 text-sm font-semibold" style={{ color: colors.cream }}>
          {Icon ? <Icon size={15} style={{ color: colors.brass }} /> : null}
          {title}
        </h3>
        {aside ? <span className="text-xs" style={{ color: colors.mutedSoft }}>{aside}</span> : null}
      </div>
      <div aria-label={title.trim()} className="flex flex-col gap-2">{children}</div>
    </Card>
  );
}

export function EmptyLine({ children }: { children: ReactNode }) {
  return <div className="py-3 text-center text-xs" style={{ color: colors.mutedSoft }}>{children}</div>;
}

/** A numbered row: position, name with a note under it, value with a note under it. */
export function RankRow({ index, name, note, value, valueNote }: { index?: number; name: ReactNode; note?: ReactNode; value: ReactNode; valueNote?: ReactNode }) {
  return (
    <div className="flex items-center gap-3 text-sm" role="listitem">
      {index !== undefined ? <span className="w-6 text-xs font-bold" style={{ color: colors.brass }}>{`${index}º`}</span> : null}
      <div className="min-w-0 flex-1">
        <div className="truncate" style={{ color: colors.cream }}>{name}</div>
        {note ? <div className="truncate text-xs" style={{ color: colors.mutedSoft }}>{note}</div> : null}
      </div>
      <div className="text-right">
        <div className="font-semibold" style={{ color: colors.cream }}>{value}</div>
        {valueNote ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{valueNote}</div> : null}
      </div>
    </div>
  );
}
