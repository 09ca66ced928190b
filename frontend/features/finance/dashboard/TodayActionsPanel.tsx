// "Ações de hoje": the day's priorities with their links.
import { AlertTriangle, CheckCircle2, Target } from "lucide-react";
import { colors } from "../../../ui/colors";
import { Card } from "../../../ui/Card";
import { HistoryPending } from "../../../ui/HistoryPending";
import { IconBadge } from "../../../ui/IconBadge";
import type { TodayActionTarget, TodayActions } from "./todayActions";

export function TodayActionsPanel({ actions: { actions, waiting }, onAction }: { actions: TodayActions; onAction(target: TodayActionTarget): void }) {
  return (
    <Card className="p-4" >
      <div data-today-actions>
        <div className="text-sm font-bold" style={{ color: colors.cream }}>Ações de hoje</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>Prioridades para manter a operação em dia</div>
        {actions.length === 0 && !waiting ? (
          <div className="mt-3 flex items-center gap-2 text-sm" style={{ color: colors.sage }}>
            <CheckCircle2 size={16} /> Tudo sob controle por aqui.
          </div>
        ) : null}
        {actions.length > 0 ? (
          <div className="mt-3 grid gap-2 md:grid-cols-2 xl:grid-cols-4">
            {actions.map((action) => {
              const color = action.tone === "bad" ? colors.red : colors.brass;
              return (
                <div key={action.id} data-action={action.id} className="flex items-start gap-3 rounded-xl p-3" style={{ border: `1px solid ${colors.border}`, background: colors.panel2 }}>
                  <IconBadge icon={action.target === "goal" ? Target : AlertTriangle} color={color} size={30} />
                  <div className="min-w-0">
                    <div className="text-sm font-semibold" style={{ color: colors.cream }}>{action.title}</div>
                    <div className="text-xs" style={{ color: colors.mutedSoft }}>{action.description}</div>
                    <button type="button" className="mt-1 text-xs font-semibold hover:underline" style={{ color }} onClick={() => onAction(action.target)}>
                      {action.link} →
                    </button>
                  </div>
                </div>
              );
            })}
          </div>
        ) : null}
        {waiting ? <div className="mt-3"><HistoryPending /></div> : null}
      </div>
    </Card>
  );
}
