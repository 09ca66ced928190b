// "Atalhos de teclado": opens the shortcuts dialog.
import { Keyboard } from "lucide-react";
import { SettingsSection } from "../../ui/SettingsSection";
import { WideButton } from "./settingsParts";

export function ShortcutsSection({ onShowShortcuts }: { onShowShortcuts?: () => void }) {
  return (
    <SettingsSection id="cfg-atalhos" icon={Keyboard} title="Atalhos de teclado" subtitle="Navegação rápida sem mouse">
      <WideButton onClick={onShowShortcuts} right="abrir">
        Ver e personalizar atalhos
      </WideButton>
    </SettingsSection>
  );
}
