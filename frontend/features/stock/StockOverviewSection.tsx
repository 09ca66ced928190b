// The "Visão geral" section: what to do first, then the stock's health.
import { StockHealthPanel } from "./StockHealthPanel";
import { StockPriorityPanel } from "./StockPriorityPanel";
import type { StockWorkspace } from "./useStockWorkspace";

export function StockOverviewSection({ workspace: w }: { workspace: StockWorkspace }) {
  return (
    <div className="flex flex-col gap-4">
      <StockPriorityPanel
        items={w.priority}
        hidden={w.priorityHidden}
        onHidden={w.setPriorityHidden}
        hasSuggestions={w.counts.suggestedIds.size > 0}
        onSuggestions={() => w.openProducts("sugestao")}
        onPromotion={w.suggestPromotion}
        onReplenish={w.replenish}
      />
      <StockHealthPanel cards={w.health} onFilter={w.openProducts} />
    </div>
  );
}
