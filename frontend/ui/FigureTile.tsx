// A figure of a list screen's header row: a tinted icon, a caption and a value.
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { colors } from "./colors";
import { Card } from "./Card";
import { IconBadge } from "./IconBadge";

export function FigureTile({ label, value, icon, color }: { label: string; value: ReactNode; icon: LucideIcon; color: string }) {
  return (
    <Card className="flex items-center gap-3 p-4">
      <IconBadge icon={icon} color={color} size={38} />
      <div>
        <div className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
        <div className="text-xl font-bold" style={{ color: colors.cream }}>{value}</div>
      </div>
    </Card>
  );
}
