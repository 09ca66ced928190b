// "Aparência": the dark and light themes.
import { Moon, Sun } from "lucide-react";
import { colors } from "../../ui/colors";
import { IconBadge } from "../../ui/IconBadge";
import { SettingsSection } from "../../ui/SettingsSection";
import { WideButton } from "./settingsParts";
import type { SettingsScreenProps } from "./SettingsScreen";

export function AppearanceSection({ theme, setTheme }: { theme: string; setTheme: SettingsScreenProps["setTheme"] }) {
  const ThemeIcon = theme === "dark" ? Sun : Moon;
  return (
    <SettingsSection id="cfg-aparencia" icon={ThemeIcon} title="Aparência" subtitle="Tema de cores do app">
      <WideButton onClick={() => setTheme?.(theme === "dark" ? "light" : "dark")} right="trocar">
        <IconBadge icon={ThemeIcon} color={colors.brass} size={26} />
        {theme === "dark" ? "Modo escuro ativo" : "Modo claro ativo"}
      </WideButton>
    </SettingsSection>
  );
}
