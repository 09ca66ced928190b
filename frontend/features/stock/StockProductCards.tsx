// The "cards" view: the grid of product cards, drawn a window of grid rows at
// a time; a grid row holds as many cards as the width's columns.
import { useEffect, useMemo, useState } from "react";
import { VirtualList } from "../../ui/VirtualList";
import { StockProductCard } from "./StockProductCard";
import { viewWindows, type ProductHandlers, type ProductViewItem } from "./stockProductView";

const breakpoints = ["(min-width: 1024px)", "(min-width: 1536px)"];

/** The grid's columns at the page's width: 2, 3 from 1024 px, 4 from 1536 px (the grid's own breakpoints). */
function useGridColumns(): number {
  // A document without media queries (a test's) counts as narrow.
  const queries = () => (typeof window.matchMedia === "function" ? breakpoints.map((q) => window.matchMedia(q)) : []);
  const read = () => 2 + queries().filter((q) => q.matches).length;
  const [columns, setColumns] = useState(read);
  useEffect(() => {
    const watched = queries();
    const changed = () => setColumns(read());
    for (const q of watched) q.addEventListener("change", changed);
    return () => {
      for (const q of watched) q.removeEventListener("change", changed);
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return columns;
}

const rowKey = (row: readonly ProductViewItem[]) => row[0].product.id;

export function StockProductCards({ items, selecting, now, handlers }: { items: readonly ProductViewItem[]; selecting: boolean; now: number; handlers: ProductHandlers }) {
  const columns = useGridColumns();
  const rows = useMemo(() => {
    const out: (readonly ProductViewItem[])[] = [];
    for (let i = 0; i < items.length; i += columns) out.push(items.slice(i, i + columns));
    return out;
  }, [items, columns]);
  return (
    <div data-testid="stock-cards">
      <VirtualList
        items={rows}
        itemKey={rowKey}
        estimateSize={480}
        gap={12}
        {...viewWindows.cards}
        renderItem={(row) => (
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-3 2xl:grid-cols-4">
            {row.map((item) => (
              <StockProductCard key={item.product.id} {...item} selecting={selecting} now={now} handlers={handlers} />
            ))}
          </div>
        )}
      />
    </div>
  );
}
