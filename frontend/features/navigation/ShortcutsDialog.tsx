import { Keyboard } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { colors, tint } from "../../ui/colors";
import { Modal } from "../../ui/Modal";
import {
  assignShortcutKey,
  captureStep,
  defaultShortcuts,
  formatShortcutKey,
  shortcutActions,
  type ShortcutActionId,
  type ShortcutMap,
} from "./shortcuts";

export interface ShortcutsDialogProps {
  shortcuts: ShortcutMap;
  setShortcuts(shortcuts: ShortcutMap): void;
  onClose(): void;
}

const keyStyle = {
  minWidth: 56,
  fontFamily: "ui-monospace, SFMono-Regular, Menlo, Consolas, monospace",
  fontSize: 13,
  fontWeight: 700,
  padding: "4px 10px",
  borderRadius: 8,
} as const;

export function ShortcutsDialog({ shortcuts, setShortcuts, onClose }: ShortcutsDialogProps) {
  const [capturing, setCapturing] = useState<ShortcutActionId | null>(null);
  const latest = useRef(shortcuts);
  latest.current = shortcuts;

  useEffect(() => {
    if (!capturing) return;
    // Capture phase on the window, ahead of every other listener: while a key
    // is being chosen, neither the shortcuts nor any dialog's Escape see it.
    const onKey = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      const step = captureStep(event.key);
      if (step.kind === "ignore") return;
      if (step.kind === "assign") setShortcuts(assignShortcutKey(latest.current, capturing, step.key));
      setCapturing(null);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [capturing, setShortcuts]);

  return (
    <Modal title="Atalhos de teclado" icon={Keyboard} onClose={onClose}>
      <div className="flex flex-col" data-testid="shortcuts-dialog">
        {shortcutActions.map((action) => {
          const active = capturing === action.id;
          return (
            <div key={action.id} className="flex items-center justify-between py-1.5" style={{ fontSize: 14 }}>
              <span style={{ color: colors.cream }}>{action.label}</span>
              <button
                type="button"
                data-shortcut={action.id}
                onClick={() => setCapturing(action.id)}
                style={{
                  ...keyStyle,
                  color: colors.cream,
                  background: active ? tint(colors.brass, 20) : colors.panel2,
                  border: `1px solid ${active ? colors.brass : colors.border}`,
                }}
              >
                {active ? "..." : formatShortcutKey(shortcuts[action.id])}
              </button>
            </div>
          );
        })}
        {[
          ["Fechar modal aberto", "Esc"],
          ["Mostrar/ocultar esta lista", "?"],
        ].map(([label, key]) => (
          <div key={label} className="flex items-center justify-between py-1.5" style={{ fontSize: 14, opacity: 0.55 }}>
            <span style={{ color: colors.cream }}>{label}</span>
            <span
              className="text-center"
              style={{ ...keyStyle, color: colors.cream, background: colors.panel2, border: `1px solid ${colors.border}` }}
            >
              {key}
            </span>
          </div>
        ))}
        <div
          className="mt-3 flex items-center justify-between gap-3 pt-3"
          style={{ borderTop: `1px solid ${colors.borderSoft}`, fontSize: 12, color: colors.mutedSoft }}
        >
          <span>
            {capturing
              ? "Pressione a tecla desejada (Esc cancela)"
              : "Clique numa tecla pra trocar — funciona com F1 a F12 também"}
          </span>
          <button
            type="button"
            className="shrink-0 underline"
            style={{ color: colors.brass, fontWeight: 600 }}
            onClick={() => setShortcuts({ ...defaultShortcuts })}
          >
            Restaurar padrão
          </button>
        </div>
      </div>
    </Modal>
  );
}
