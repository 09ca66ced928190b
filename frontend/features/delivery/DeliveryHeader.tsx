// The delivery page's heading: the section, the demo order, the easy-mode switch and the store's clock.
import { Bell } from "lucide-react";
import { colors } from "../../ui/colors";
import type { DeliverySettings } from "../../domain/delivery";
import { Button } from "../../ui/Button";
import { storeOpenState } from "./storeOpenState";

export interface DeliveryHeaderProps {
  sectionLabel: string;
  form: DeliverySettings;
  onCreateDemo: () => unknown;
  easyMode: boolean;
  setEasyMode: (on: boolean) => void;
}

export function DeliveryHeader({ sectionLabel, form, onCreateDemo, easyMode, setEasyMode }: DeliveryHeaderProps) {
  const state = storeOpenState(form);
  return (
    <header className="flex flex-wrap items-center justify-between gap-3">
      <div>
        <div className="text-xs font-semibold" style={{ color: colors.mutedSoft }}>{`ORVANE / ${sectionLabel}`}</div>
        <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>{sectionLabel}</h1>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <button type="button" aria-label="Avisos" className="rounded-full p-2" style={{ background: colors.panel2 }}><Bell size={16} color={colors.muted} /></button>
        <Button variant="ghost" onClick={() => onCreateDemo()}>Simular pedido</Button>
        <Button variant="ghost" aria-pressed={easyMode} onClick={() => setEasyMode(!easyMode)}>{easyMode ? "Ver gestão completa" : "Modo fácil"}</Button>
        <div className="rounded-xl px-3 py-1 text-right" style={{ background: colors.panel2 }} data-testid="store-clock">
          <div className="text-xs font-bold" style={{ color: state.open ? colors.sage : colors.red }}>{state.open ? "LOJA ABERTA" : "LOJA FECHADA"}</div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{state.reason}</div>
        </div>
      </div>
    </header>
  );
}
