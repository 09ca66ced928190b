// What changed in the version the built-in notes describe: six cards, each
// opening its tab. No Escape handling and no closing by a click beside it.
import { Check, ChevronRight, Sparkles, X } from "lucide-react";
import { colors, tint } from "../ui/colors";
import { Button } from "../ui/Button";
import "./releaseNotes.css";
import { releaseNotesItems } from "./releaseNotes";

export interface ReleaseNotesDialogProps {
  version: string;
  onClose(): void;
  onNavigate(tab: string): void;
}

export function ReleaseNotesDialog({ version, onClose, onNavigate }: ReleaseNotesDialogProps) {
  return (
    <div
      className="release-notes-backdrop fixed inset-0 flex items-center justify-center p-4 sm:p-7"
      style={{ zIndex: 110, background: "rgba(9, 18, 42, 0.68)", backdropFilter: "blur(9px)" }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="release-notes-title"
        className="release-notes-dialog w-full"
        style={{
          maxWidth: 1024,
          borderRadius: 28,
          background: colors.panel,
          border: `1px solid ${tint(colors.brass, 55)}`,
          boxShadow: "0 32px 90px rgba(3, 10, 28, 0.44)",
        }}
      >
        <div
          className="relative overflow-hidden p-6 sm:px-8 sm:py-7"
          style={{
            background: `linear-gradient(125deg, ${tint(colors.brass, 18)}, ${colors.panel})`,
            borderBottom: `1px solid ${colors.borderSoft}`,
          }}
        >
          <span
            className="release-notes-ring pointer-events-none absolute rounded-full"
            style={{ width: 176, height: 176, right: 60, top: -70, border: `1px solid ${tint(colors.brass, 45)}` }}
          />
          <span
            className="release-notes-ring pointer-events-none absolute rounded-full"
            style={{ width: 80, height: 80, right: 200, bottom: -30, border: `1px solid ${tint(colors.brass, 28)}` }}
          />
          <button
            type="button"
            title="Fechar novidades"
            aria-label="Fechar novidades"
            className="absolute right-5 top-5"
            style={{ color: colors.mutedSoft }}
            onClick={onClose}
          >
            <X size={20} />
          </button>
          <div
            className="release-notes-tile mb-3 flex items-center justify-center"
            style={{ width: 48, height: 48, borderRadius: 14, background: tint(colors.brass, 22) }}
          >
            <Sparkles size={24} color={colors.brass} />
          </div>
          <div style={{ fontSize: 11, fontWeight: 800, letterSpacing: "0.15em", color: colors.brass }}>
            NOVIDADES DO QUINTAVO · V{version}
          </div>
          <h2 id="release-notes-title" className="text-2xl sm:text-[28px]" style={{ fontWeight: 850, color: colors.cream }}>
            Uma operação mais inteligente chegou.
          </h2>
          <p className="mt-1 text-sm" style={{ color: colors.mutedSoft }}>
            Preparamos melhorias para deixar suas decisões, sua equipe e a rotina de vendas mais simples.
          </p>
          <span
            className="mt-3 inline-flex items-center gap-2 rounded-full px-3 py-1 text-xs font-semibold"
            style={{ background: colors.panel2, color: colors.cream }}
          >
            <span className="release-notes-dot rounded-full" style={{ width: 8, height: 8, background: "#20b779" }} />
            Explore as 6 áreas que ficaram ainda melhores
          </span>
        </div>
        <div className="grid grid-cols-1 gap-3 p-5 sm:grid-cols-2 sm:p-7 lg:grid-cols-3">
          {releaseNotesItems.map((item, index) => {
            const Icon = item.icon;
            return (
              <div
                key={item.tab}
                className="release-notes-card"
                style={{
                  borderRadius: 16,
                  padding: 16,
                  background: colors.panel2,
                  border: `1px solid ${colors.borderSoft}`,
                  animationDelay: `${120 + 75 * index}ms`,
                }}
              >
                <div className="mb-2 flex items-center justify-between">
                  <span
                    className="flex items-center justify-center"
                    style={{ width: 36, height: 36, borderRadius: 10, background: tint(colors.brass, 16) }}
                  >
                    <Icon size={18} color={colors.brass} />
                  </span>
                  <span
                    className="rounded-full px-2 py-0.5"
                    style={{ fontSize: 10, fontWeight: 700, background: tint(colors.sage, 16), color: colors.sage }}
                  >
                    NOVO
                  </span>
                </div>
                <div style={{ fontSize: 9, fontWeight: 700, letterSpacing: "0.11em", color: colors.mutedSoft }}>{item.eyebrow}</div>
                <div style={{ fontSize: 15, fontWeight: 800, color: colors.cream }}>{item.title}</div>
                <p className="mb-2" style={{ fontSize: 12, color: colors.mutedSoft }}>
                  {item.text}
                </p>
                <button
                  type="button"
                  className="inline-flex items-center gap-1"
                  style={{ fontSize: 12, fontWeight: 700, color: colors.brass }}
                  onClick={() => onNavigate(item.tab)}
                >
                  {item.action} <ChevronRight size={14} />
                </button>
              </div>
            );
          })}
        </div>
        <div
          className="release-notes-footer flex flex-wrap items-center justify-between gap-3 px-5 pb-5 sm:px-7 sm:pb-7"
          style={{ color: colors.mutedSoft, fontSize: 13 }}
        >
          <span>
            Você poderá rever estas novidades em <b style={{ color: colors.cream }}>Configurações → Atualizações</b>.
          </span>
          <Button onClick={onClose}>
            <Check size={15} /> Começar a usar
          </Button>
        </div>
      </div>
    </div>
  );
}
