import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { colors } from "./colors";
import { Card } from "./Card";
import { IconBadge } from "./IconBadge";

export function EmptyState({
  icon,
  title,
  subtitle,
  action,
}: {
  icon: LucideIcon;
  title: ReactNode;
  subtitle?: ReactNode;
  action?: ReactNode;
}) {
  return (
    <Card className="app-empty-state flex flex-col items-center justify-center gap-3 px-6 py-14 text-center">
      <IconBadge icon={icon} color={colors.mutedSoft} size={52} />
      <div>
        <div className="font-semibold" style={{ color: colors.cream }}>
          {title}
        </div>
        {subtitle ? (
          <div className="mt-1 text-xs" style={{ color: colors.mutedSoft }}>
            {subtitle}
          </div>
        ) : null}
      </div>
      {action}
    </Card>
  );
}
