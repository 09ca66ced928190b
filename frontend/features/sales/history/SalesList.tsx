// The period's sales, windowed: only the rows in view are drawn.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef } from "react";
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { SaleCard } from "./SaleCard";

export interface SalesListProps {
  sales: readonly Sale[];
  view: string;
  productById: ReadonlyMap<string, Product>;
  sharingId: string | null;
  onShare: (sale: Sale) => void;
  onReceipt: (sale: Sale) => void;
  onCancel: (sale: Sale) => void;
}

export function SalesList({ sales, view, productById, sharingId, onShare, onReceipt, onCancel }: SalesListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const gap = view === "lista" ? 6 : 10;
  const virtualizer = useVirtualizer({
    count: sales.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => (view === "lista" ? 62 : 150),
    overscan: 6,
    gap,
    getItemKey: (index) => `${view}:${sales[index].id}`,
  });
  return (
    <div ref={scroller} className="overflow-y-auto pr-1" style={{ maxHeight: "75vh" }} aria-label="Vendas do período" data-sales-list={view}>
      <div style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
        {virtualizer.getVirtualItems().map((row) => {
          const sale = sales[row.index];
          return (
            <div key={row.key} data-index={row.index} ref={virtualizer.measureElement}
              style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${row.start}px)` }}>
              <SaleCard sale={sale} view={view} productById={productById} sharing={sharingId === sale.id}
                onShare={onShare} onReceipt={onReceipt} onCancel={onCancel} />
            </div>
          );
        })}
      </div>
    </div>
  );
}
