import { ChevronDown, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { colors } from "./colors";
import { Card } from "./Card";
import { IconBadge } from "./IconBadge";

/** A collapsible settings card; its content is mounted only while open. `#id` scrolls to it below a fixed header. */
export function SettingsSection({
  id,
  icon,
  title,
  subtitle,
  children,
}: {
  id: string;
  icon: LucideIcon;
  title: ReactNode;
  subtitle?: ReactNode;
  children?: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <Card
      className={open ? "config-minimal-section config-minimal-section--open" : "config-minimal-section"}
      style={{ borderRadius: 13, boxShadow: "none", scrollMarginTop: 84 }}
    >
      <span id={id} className="config-section-anchor" aria-hidden="true" />
      <button type="button" className="config-section-toggle" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <IconBadge icon={icon} color={colors.brass} size={32} />
        <span className="min-w-0">
          <span className="block font-bold">{title}</span>
          {subtitle ? (
            <span className="block text-xs" style={{ color: colors.mutedSoft }}>
              {subtitle}
            </span>
          ) : null}
        </span>
        <ChevronDown size={17} className="config-section-chevron" />
      </button>
      {open ? <div className="config-section-content">{children}</div> : null}
    </Card>
  );
}
