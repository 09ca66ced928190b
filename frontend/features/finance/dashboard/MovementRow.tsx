// One row of "Movimentações recentes".
import { ArrowDownLeft, ArrowUpRight, Ban, Receipt, SlidersHorizontal, TriangleAlert, type LucideIcon } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { formatCurrency } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import { IconBadge } from "../../../ui/IconBadge";
import type { MovementEntry } from "./movementList";
import { movementRowView } from "./movementRowView";

const icons: Record<string, LucideIcon> = {
  saida: ArrowUpRight,
  entrada: ArrowDownLeft,
  ajuste: SlidersHorizontal,
  perda: TriangleAlert,
  despesa: Receipt,
  cancelamento: Ban,
};

export function MovementRow({ entry, productById }: { entry: MovementEntry; productById: ReadonlyMap<string, Product> }) {
  const view = movementRowView(entry, productById);
  const color = colors[view.tone];
  return (
    <div className="flex items-center justify-between gap-2 py-1.5 text-xs" data-movement={entry.type}>
      <div className="flex min-w-0 items-center gap-2">
        <IconBadge icon={icons[entry.type] ?? SlidersHorizontal} color={color} size={26} />
        <div className="min-w-0">
          <div className="truncate font-semibold" style={{ color: colors.cream }}>{view.label}</div>
          <div style={{ color: colors.mutedSoft }}>{formatDateTime(entry.date)}</div>
        </div>
      </div>
      <span className="shrink-0 font-bold" style={{ color }}>{view.sign}{formatCurrency(entry.value)}</span>
    </div>
  );
}
