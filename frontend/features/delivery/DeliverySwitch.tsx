// An on/off row of the delivery settings pages, drawn active while on.
import type { LucideIcon } from "lucide-react";
import { colors, tint } from "../../ui/colors";

export function DeliverySwitch({ label, on, onChange, icon: Icon }: { label: string; on: boolean; onChange: (on: boolean) => void; icon?: LucideIcon }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      className="flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left text-sm font-semibold"
      style={{
        background: on ? tint(colors.accent, 12) : colors.panel2,
        border: `1px solid ${on ? tint(colors.accent, 45) : colors.border}`,
        color: on ? colors.accent : colors.cream,
      }}
      onClick={() => onChange(!on)}
    >
      {Icon ? <Icon size={16} aria-hidden="true" /> : null}
      <span className="flex-1">{label}</span>
      <span className="relative inline-block h-5 w-9 shrink-0 rounded-full" style={{ background: on ? colors.accent : colors.border }} aria-hidden="true">
        <span className="absolute top-0.5 h-4 w-4 rounded-full bg-white transition-all" style={{ left: on ? "1.125rem" : "0.125rem" }} />
      </span>
    </button>
  );
}
