// The small pieces the delivery pages share: a figure card, a panel heading and an empty line.
import { ChevronRight } from "lucide-react";
import { colors } from "../../ui/colors";
import { Card } from "../../ui/Card";

export function DeliveryStat({ label, value, trend }: { label: string; value: string; trend?: string }) {
  return (
    <Card className="flex flex-col gap-1 p-4">
      <span className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>{label}</span>
      <strong className="text-xl" style={{ color: colors.cream }}>{value}</strong>
      {trend ? <span className="text-xs" style={{ color: colors.mutedSoft }}>{trend}</span> : null}
    </Card>
  );
}

export function DeliverySectionTitle({ title, action, onClick }: { title: string; action?: string; onClick?: () => void }) {
  return (
    <div className="mb-3 flex items-center justify-between gap-2">
      <h3 className="font-semibold" style={{ color: colors.cream }}>{title}</h3>
      {action ? (
        <button type="button" className="flex items-center gap-1 text-sm font-semibold" style={{ color: colors.accent }} onClick={onClick}>
          {action} <ChevronRight size={14} />
        </button>
      ) : null}
    </div>
  );
}

export function DeliveryEmpty({ text }: { text: string }) {
  return <div className="py-6 text-center text-sm" style={{ color: colors.mutedSoft }}>{text}</div>;
}
