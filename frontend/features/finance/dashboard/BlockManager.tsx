// The block manager: which blocks show and which are pinned.
import { Eye, EyeOff, Pin, PinOff } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { Card } from "../../../ui/Card";
import { IconButton } from "../../../ui/IconButton";
import { dashboardBlockIds, dashboardBlockNames, type DashboardBlockId, type DashboardLayout } from "./dashboardLayout";

export function BlockManager({ layout, onToggleHidden, onTogglePin }: { layout: DashboardLayout; onToggleHidden(id: DashboardBlockId): void; onTogglePin(id: DashboardBlockId): void }) {
  return (
    <Card className="p-4">
      <div data-block-manager>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>
          {layout.essential
            ? "A visão essencial está ativa: use “Ver análises” para mostrar todos os blocos. Você ainda pode escolher o que fica visível e fixar os mais importantes."
            : "Escolha o que aparece no painel e fixe os blocos mais importantes no topo da coluna."}
        </div>
        <div className="mt-3 grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
          {dashboardBlockIds.map((id) => {
            const hidden = layout.hidden.includes(id);
            const pinned = layout.pinned.includes(id);
            return (
              <div key={id} data-manager-item={id} className="flex items-center justify-between gap-2 rounded-xl px-3 py-2" style={{ border: `1px solid ${colors.border}`, background: colors.panel2 }}>
                <span className="text-sm" style={{ color: hidden ? colors.mutedSoft : colors.cream }}>{dashboardBlockNames[id]}</span>
                <span className="flex gap-1">
                  <IconButton title={hidden ? "Mostrar bloco" : "Ocultar bloco"} onClick={() => onToggleHidden(id)}>
                    {hidden ? <Eye size={14} /> : <EyeOff size={14} />}
                  </IconButton>
                  <IconButton title={pinned ? "Desafixar bloco" : "Fixar bloco"} disabled={hidden} onClick={() => onTogglePin(id)}
                    color={pinned ? colors.brass : colors.muted} background={pinned ? tint(colors.brass, 14) : undefined}>
                    {pinned ? <PinOff size={14} /> : <Pin size={14} />}
                  </IconButton>
                </span>
              </div>
            );
          })}
        </div>
      </div>
    </Card>
  );
}
