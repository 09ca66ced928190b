// The settings title and its quick links to the groups of sections.
import { Info, Moon, QrCode, ShieldCheck, Store, Sun, type LucideIcon } from "lucide-react";
import { colors } from "../../ui/colors";

const scrollTo = (anchor: string) => document.getElementById(anchor)?.scrollIntoView({ behavior: "smooth", block: "start" });

export function SettingsHeader({ theme }: { theme: string }) {
  const quickNav: [string, LucideIcon, string][] = [
    ["Geral", Info, "cfg-geral"],
    ["Loja", Store, "cfg-loja"],
    ["Aparência", theme === "dark" ? Moon : Sun, "cfg-aparencia"],
    ["Dados e segurança", ShieldCheck, "cfg-seguranca"],
    ["Integrações", QrCode, "cfg-integracoes"],
  ];
  return (
    <div className="config-minimal-header mb-4 flex flex-wrap items-end justify-between gap-3">
      <div>
        <h2 style={{ fontFamily: "Archivo", fontSize: 26, fontWeight: 800, color: colors.cream }}>Configurações</h2>
        <div style={{ fontSize: 12, color: colors.mutedSoft }}>Tudo organizado em um só lugar</div>
      </div>
      <nav className="config-quick-nav flex flex-wrap gap-1.5">
        {quickNav.map(([label, Icon, anchor]) => (
          <button
            key={anchor}
            type="button"
            className="flex items-center gap-1.5 rounded-full px-3 py-1.5 text-xs font-semibold"
            style={{ border: `1px solid ${colors.borderSoft}`, color: colors.cream }}
            onClick={() => scrollTo(anchor)}
          >
            <Icon size={13} /> {label}
          </button>
        ))}
      </nav>
    </div>
  );
}
