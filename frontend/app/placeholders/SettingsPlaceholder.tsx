import { Keyboard } from "lucide-react";
import { colors } from "../../data/colors";
import { Button } from "../../shell/Button";
import type { NavigationLayout } from "../../shell/navigationLayout";
import { SidebarMenuEditor } from "../../shell/SidebarMenuEditor";

/** The settings screen until its own issue builds it: the sidebar editor and the shortcut list. */
export function SettingsPlaceholder(props: Record<string, unknown>) {
  const tabs = props.navigationTabs as { id: string; label: string }[] | undefined;
  const layout = props.navigationLayout as NavigationLayout | undefined;
  const onChange = props.onNavigationLayoutChange as ((layout: NavigationLayout) => void) | undefined;
  const onReset = props.onNavigationLayoutReset as (() => void) | undefined;
  const onShowShortcuts = props.onShowShortcuts as (() => void) | undefined;
  return (
    <section
      data-screen="SettingsScreen"
      data-props={Object.keys(props).sort().join(" ")}
      className="flex flex-col gap-4"
      style={{ color: colors.cream }}
    >
      <h2 style={{ fontSize: 24, fontWeight: 750 }}>Configurações</h2>
      {tabs && layout && onChange && onReset && (
        <SidebarMenuEditor
          navigationTabs={tabs}
          navigationLayout={layout}
          onNavigationLayoutChange={onChange}
          onNavigationLayoutReset={onReset}
        />
      )}
      {onShowShortcuts && (
        <div>
          <Button variant="ghost" onClick={onShowShortcuts}>
            <Keyboard size={16} />
            Atalhos de teclado
          </Button>
        </div>
      )}
    </section>
  );
}
