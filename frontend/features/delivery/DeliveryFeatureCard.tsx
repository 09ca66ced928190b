// A promotion kind the storefront will offer: icon, title, text and a "Configurar" that does nothing yet.
import { ChevronRight, type LucideIcon } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import { Card } from "../../ui/Card";

export function DeliveryFeatureCard({ icon: Icon, title, text }: { icon: LucideIcon; title: string; text: string }) {
  return (
    <Card className="flex flex-col gap-2 p-5">
      <span className="flex h-10 w-10 items-center justify-center rounded-xl" style={{ background: tint(colors.accent, 14) }}>
        <Icon size={20} color={colors.accent} aria-hidden="true" />
      </span>
      <div className="font-semibold" style={{ color: colors.cream }}>{title}</div>
      <div className="flex-1 text-sm" style={{ color: colors.mutedSoft }}>{text}</div>
      <button type="button" className="flex items-center gap-1 self-start text-sm font-semibold" style={{ color: colors.accent }}>
        Configurar <ChevronRight size={14} aria-hidden="true" />
      </button>
    </Card>
  );
}
