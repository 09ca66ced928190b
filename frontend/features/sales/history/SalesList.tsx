// The period's sales in their own scrolling box, windowed: only the rows in
// view (and the one holding focus) are drawn.
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { VirtualList } from "../../../ui/VirtualList";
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

const saleKey = (sale: Sale) => sale.id;

export function SalesList({ sales, view, productById, sharingId, onShare, onReceipt, onCancel }: SalesListProps) {
  const lista = view === "lista";
  return (
    <div className="overflow-y-auto pr-1" style={{ maxHeight: "75vh" }} data-sales-list={view}>
      <VirtualList
        key={view}
        label="Vendas do período"
        items={sales}
        itemKey={saleKey}
        estimateSize={lista ? 62 : 150}
        gap={lista ? 6 : 10}
        renderItem={(sale) => (
          <SaleCard sale={sale} view={view} productById={productById} sharing={sharingId === sale.id} onShare={onShare} onReceipt={onReceipt} onCancel={onCancel} />
        )}
      />
    </div>
  );
}
