// "Tour guiado": replays the guided tour.
import { Sparkles } from "lucide-react";
import { SettingsSection } from "../../ui/SettingsSection";
import { WideButton } from "./settingsParts";

export function TourSection({ onReplayTour }: { onReplayTour?: () => void }) {
  return (
    <SettingsSection id="cfg-tour" icon={Sparkles} title="Tour guiado" subtitle="Reveja a explicação de cada tela">
      <WideButton onClick={onReplayTour} right="iniciar">
        Ver tour novamente
      </WideButton>
    </SettingsSection>
  );
}
