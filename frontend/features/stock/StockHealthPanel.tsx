// "SAÚDE DO ESTOQUE": six figures; three of them open their quick filter.
import { colors, tint } from "../../ui/colors";
import { Shown } from "../../ui/HistoryPending";
import type { QuickFilterId } from "./stockCounts";
import type { HealthCard } from "./stockHealth";

export function StockHealthPanel({ cards, onFilter }: { cards: readonly HealthCard[]; onFilter: (filter: QuickFilterId) => void }) {
  return (
    <section className="rounded-2xl p-5" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} data-testid="stock-health">
      <div className="mb-4 flex flex-wrap items-end justify-between gap-2">
        <div>
          <div className="t-eyebrow">SAÚDE DO ESTOQUE</div>
          <h3 className="text-lg font-semibold" style={{ color: colors.cream }}>Resumo para decidir o que agir primeiro</h3>
        </div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>Calculado com o estoque e histórico local</div>
      </div>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-3">
        {cards.map((card) => (
          <button
            key={card.label}
            type="button"
            disabled={!card.filter}
            onClick={() => card.filter && onFilter(card.filter)}
            className="rounded-xl p-3 text-left disabled:cursor-default"
            style={{ background: tint(card.color, 8), border: `1px solid ${tint(card.color, 30)}` }}
          >
            <div className="text-xs font-semibold" style={{ color: colors.mutedSoft }}>{card.label}</div>
            <div className="text-xl font-bold" style={{ color: card.color }}><Shown figure={card.value}>{(value) => value}</Shown></div>
            <Shown figure={card.subtitle} pending={null}>{(subtitle) => <div className="text-xs" style={{ color: colors.muted }}>{subtitle}</div>}</Shown>
          </button>
        ))}
      </div>
    </section>
  );
}
