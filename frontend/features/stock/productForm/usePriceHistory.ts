// A stored product's 20 newest price changes, read when its page opens; a failed read is an empty history.
import { useEffect, useState } from "react";
import type { PriceHistoryRow } from "../../../domain/records";

export type ReadPriceHistory = (productId: string) => Promise<PriceHistoryRow[]>;

export function usePriceHistory(productId: string | undefined, read: ReadPriceHistory | undefined): PriceHistoryRow[] {
  const [rows, setRows] = useState<PriceHistoryRow[]>([]);
  useEffect(() => {
    setRows([]);
    if (!productId || !read) return;
    let live = true;
    read(productId).then(
      (found) => live && setRows(found),
      (failure) => console.error("histórico de preços não lido:", failure),
    );
    return () => void (live = false);
  }, [productId, read]);
  return rows;
}
