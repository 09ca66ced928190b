// The period's sales in their own scrolling box, windowed: only the rows in
// view (and the one holding focus) are drawn. The rows come a page at a time:
// a line at the list's end asks for the next page as it nears the view.
import { useEffect, useRef, useState } from "react";
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { colors } from "../../../ui/colors";
import { Button } from "../../../ui/Button";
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
  /** Whether pages remain to be read. */
  more: boolean;
  /** Whether a page is being read. */
  reading: boolean;
  /** The last read's failure, empty when it went well. */
  failed: string;
  onMore: () => void;
}

export const moreSalesText = "carregando mais vendas…";
/** How far below the view the end line asks for the next page. */
const AHEAD_PX = 600;

const saleKey = (sale: Sale) => sale.id;

/** The list's last line: asks for the next page while it lies within reach of the view. */
function EndLine({ box, reading, failed, onMore }: { box: HTMLElement | null; reading: boolean; failed: string; onMore: () => void }) {
  const line = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(false);
  useEffect(() => {
    const node = line.current;
    if (!node || !box || typeof IntersectionObserver === "undefined") return;
    const watch = new IntersectionObserver(([entry]) => setNear(entry.isIntersecting), { root: box, rootMargin: `${AHEAD_PX}px 0px` });
    watch.observe(node);
    return () => watch.disconnect();
  }, [box]);
  useEffect(() => {
    if (near && !reading && !failed) onMore();
  }, [near, reading, failed, onMore]);
  return (
    <div ref={line} className="py-3 text-center text-xs" style={{ color: colors.mutedSoft }} data-sales-more={failed ? "failed" : ""}>
      {failed ? (
        <span className="inline-flex items-center gap-2">
          {failed}
          <Button variant="ghost" onClick={onMore}>Tentar novamente</Button>
        </span>
      ) : (
        <span role="status" className="italic">{moreSalesText}</span>
      )}
    </div>
  );
}

export function SalesList({ sales, view, productById, sharingId, onShare, onReceipt, onCancel, more, reading, failed, onMore }: SalesListProps) {
  const lista = view === "lista";
  const [box, setBox] = useState<HTMLDivElement | null>(null);
  return (
    <div ref={setBox} className="overflow-y-auto pr-1" style={{ maxHeight: "75vh" }} data-sales-list={view}>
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
      {more || failed ? <EndLine box={box} reading={reading} failed={failed} onMore={onMore} /> : null}
    </div>
  );
}
