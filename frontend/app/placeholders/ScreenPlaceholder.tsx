import { Construction } from "lucide-react";
import type { ComponentType } from "react";
import { colors } from "../../data/colors";

/**
 * A tab's screen until its own issue builds it: its name, and the props it
 * received, so that the wiring can be seen and tested.
 */
export function screenPlaceholder(name: string, title: string): ComponentType<Record<string, unknown>> {
  function Placeholder(props: Record<string, unknown>) {
    return (
      <section
        data-screen={name}
        data-props={Object.keys(props).sort().join(" ")}
        className="flex flex-col items-center gap-3 rounded-3xl px-6 py-14 text-center"
        style={{ border: `1px dashed ${colors.border}`, background: colors.panel, color: colors.cream }}
      >
        <Construction size={28} color={colors.mutedSoft} />
        <h2 style={{ fontSize: 20, fontWeight: 700 }}>{title}</h2>
        <p style={{ fontSize: 13, color: colors.mutedSoft }}>Esta área ainda está sendo preparada.</p>
      </section>
    );
  }
  Placeholder.displayName = name;
  return Placeholder;
}
