// The stock screen's section bar: five sections always shown, three in "Mais".
import { ChevronDown } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../ui/colors";
import { stockSections, type StockSectionId } from "./stockPreferences";

export function StockSectionNav({
  section,
  onSection,
  badges,
}: {
  section: StockSectionId;
  onSection: (id: StockSectionId) => void;
  badges: Partial<Record<StockSectionId, number>>;
}) {
  const [moreOpen, setMoreOpen] = useState(false);
  const inMore = stockSections.find((s) => s.id === section)?.inMore ?? false;
  const showMore = moreOpen || inMore;
  const tab = ({ id, label }: (typeof stockSections)[number]) => {
    const active = id === section;
    const badge = badges[id] ?? 0;
    return (
      <button
        key={id}
        type="button"
        aria-current={active ? "page" : undefined}
        className="inline-flex items-center gap-1.5 rounded-full px-3 py-1.5 text-sm font-semibold"
        style={{ background: active ? colors.brass : "transparent", color: active ? colors.onBrass : colors.muted }}
        onClick={() => onSection(id)}
      >
        {label}
        {badge > 0 ? (
          <span className="rounded-full px-1.5 text-[11px]" style={{ background: active ? tint(colors.onBrass, 20) : tint(colors.brass, 20), color: active ? colors.onBrass : colors.brass }}>
            {badge}
          </span>
        ) : null}
      </button>
    );
  };
  return (
    <nav aria-label="Menu do estoque" className="flex flex-wrap items-center gap-1 rounded-2xl p-1.5" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
      {stockSections.filter((s) => !s.inMore).map(tab)}
      <button
        type="button"
        aria-expanded={showMore}
        className="inline-flex items-center gap-1 rounded-full px-3 py-1.5 text-sm"
        style={{ color: colors.mutedSoft }}
        onClick={() => setMoreOpen((o) => !o)}
      >
        Mais
        <ChevronDown size={14} />
      </button>
      {showMore ? stockSections.filter((s) => s.inMore).map(tab) : null}
    </nav>
  );
}
