// The stock screen's chosen section, wired to the workspace.
import { LotsPanel } from "./LotsPanel";
import { PurchasePlanningPanel } from "./PurchasePlanningPanel";
import { StockEntriesSection, StockInventorySection, StockLabelsSection } from "./StockActivitySections";
import { StockHealthPanel } from "./StockHealthPanel";
import { StockOverviewSection } from "./StockOverviewSection";
import { StockProductsSection } from "./StockProductsSection";
import type { StockScreenProps } from "./StockScreen";
import type { StockWorkspace } from "./useStockWorkspace";

export function StockSectionView({ props, workspace: w }: { props: StockScreenProps; workspace: StockWorkspace }) {
  const { products, productById } = props;
  switch (w.section) {
    case "overview":
      return <StockOverviewSection workspace={w} />;
    case "products":
      return (
        <StockProductsSection
          counts={w.counts}
          typeCounts={w.typeCounts}
          stockType={w.stockType}
          onStockType={w.setStockType}
          quickFilter={w.quickFilter}
          onQuickFilter={w.setQuickFilter}
          moreFilters={w.moreFilters}
          onMoreFilters={w.setMoreFilters}
          search={props.search}
          setSearch={props.setSearch}
          categories={props.categories}
          categoryById={props.categoryById}
          catFilter={props.catFilter}
          setCatFilter={props.setCatFilter}
          ordering={w.ordering}
          waitingOrderings={w.orderingsWaiting}
          onOrdering={w.chooseOrdering}
          orderingOpen={w.orderingOpen}
          onOrderingOpen={w.setOrderingOpen}
          sort={w.sort}
          onSort={w.sortBy}
          selecting={w.selecting}
          onSelecting={w.setSelectingMode}
          viewMode={w.viewMode}
          setViewMode={props.setViewMode}
          resultCount={w.results.length}
          items={w.items}
          moreText={w.moreText}
          onLoadMore={w.loadMore}
          allSelected={w.allSelected}
          onToggleAll={w.toggleAll}
          now={w.now}
          handlers={w.handlers}
          onNew={() => props.onNew?.()}
        />
      );
    case "entries":
      return <StockEntriesSection entries={w.stockEntries} productById={productById} onBatchEntry={() => w.openBatchEntry(products)} onOpen={w.openDetail} />;
    case "inventory":
      return <StockInventorySection adjustments={w.stockAdjustments} productById={productById} onStart={w.openInventory} onOpen={w.openDetail} />;
    case "lots":
      return <LotsPanel products={products} lotsByProduct={props.lotsByProduct} onOpenProduct={w.openDetail} />;
    case "purchases":
      return <PurchasePlanningPanel products={products} suggestions={w.counts.allSuggestions} purchaseQueue={w.queue} onQueue={w.enqueue} onRemove={w.dequeue} onReceive={w.receiveQueued} />;
    case "labels":
      return <StockLabelsSection onOpen={() => props.onPrintLabels?.()} />;
    case "analysis":
      return <StockHealthPanel cards={w.health} onFilter={w.openProducts} />;
  }
}
