import { Crown, UserCog } from "lucide-react";
import { colors } from "../../ui/colors";
import { IconBadge } from "../../ui/IconBadge";
import { operatorCardLines, type OperatorCardOperator } from "./sidebarGroups";

/** Who is using the till; opens the team panel. */
export function OperatorCard({ operator, onOpen }: { operator: OperatorCardOperator | null; onOpen(): void }) {
  const lines = operatorCardLines(operator);
  return (
    <button
      type="button"
      data-tour="operator-card"
      title="Quem está usando o caixa"
      onClick={onOpen}
      className="flex w-full items-center gap-3 rounded-2xl px-3 py-2 text-left"
      style={{ background: colors.panel2, border: `1px solid ${colors.borderSoft}` }}
    >
      <IconBadge icon={operator?.isOwner ? Crown : UserCog} color={colors.brass} size={34} />
      <span className="min-w-0 flex-1">
        <span className="block truncate" style={{ fontSize: 14, fontWeight: 700, color: colors.cream }}>
          {lines.name}
        </span>
        <span className="block truncate" style={{ fontSize: 12, color: colors.mutedSoft }}>
          {lines.detail}
        </span>
      </span>
    </button>
  );
}
