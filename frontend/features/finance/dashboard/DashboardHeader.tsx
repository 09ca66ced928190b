// The dashboard's title, period choice and layout buttons.
import { CalendarDays, Download, LayoutGrid, LogOut, RotateCcw, Sparkles } from "lucide-react";
import { colors } from "../../../ui/colors";
import { Button } from "../../../ui/Button";
import { ExportButton } from "../../../ui/ExportButton";
import { ToggleButton } from "../../../ui/ToggleButton";
import type { DashboardScreenProps } from "./dashboardProps";

export const dashboardPeriods: readonly { id: string; label: string }[] = [
  { id: "hoje", label: "Hoje" },
  { id: "7d", label: "7 dias" },
  { id: "30d", label: "30 dias" },
  { id: "tudo", label: "Tudo" },
  { id: "custom", label: "Personalizado" },
];

export interface DashboardHeaderProps
  extends Pick<DashboardScreenProps, "period" | "setPeriod" | "customFrom" | "setCustomFrom" | "customTo" | "setCustomTo" | "onExportReport" | "onExitDashboard"> {
  essential: boolean;
  onToggleEssential(): void;
  onToggleManager(): void;
  onRestore(): void;
}

function DateField({ label, value, onChange }: { label: string; value: string; onChange(text: string): void }) {
  return (
    <label className="flex items-center gap-1.5 text-xs" style={{ color: colors.muted }}>
      {label}
      <input
        type="date"
        aria-label={label}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        className="rounded-lg px-2 py-1 text-xs"
        style={{ background: colors.panel2, color: colors.cream, border: `1px solid ${colors.border}` }}
      />
    </label>
  );
}

export function DashboardHeader(props: DashboardHeaderProps) {
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <div className="text-xs font-semibold tracking-wide" style={{ color: colors.brass }}>VISÃO DO NEGÓCIO</div>
          <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>Painel geral</h1>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>Acompanhe vendas, resultado e alertas importantes em um só lugar.</div>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="ghost" title="Alternar entre a visão essencial e todos os blocos" onClick={props.onToggleEssential}>
            <Sparkles size={15} /> {props.essential ? "Ver análises" : "Modo essencial"}
          </Button>
          <Button variant="ghost" onClick={props.onToggleManager}>
            <LayoutGrid size={15} /> Blocos
          </Button>
          <Button variant="ghost" title="Voltar à organização recomendada" onClick={props.onRestore}>
            <RotateCcw size={15} /> Restaurar layout
          </Button>
          <ExportButton action={props.onExportReport}>
            <Download size={15} /> Exportar relatório
          </ExportButton>
          {props.onExitDashboard ? (
            <Button variant="ghost" onClick={props.onExitDashboard}>
              <LogOut size={15} /> Sair do painel
            </Button>
          ) : null}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2" role="group" aria-label="Período">
        {dashboardPeriods.map(({ id, label }) => (
          <ToggleButton key={id} active={props.period === id} onClick={() => props.setPeriod(id)}>
            {id === "custom" ? (
              <span className="inline-flex items-center gap-1">
                <CalendarDays size={12} /> {label}
              </span>
            ) : (
              label
            )}
          </ToggleButton>
        ))}
        {props.period === "custom" ? (
          <>
            <DateField label="De" value={props.customFrom} onChange={props.setCustomFrom} />
            <DateField label="Até" value={props.customTo} onChange={props.setCustomTo} />
          </>
        ) : null}
      </div>
    </div>
  );
}
