// A stored product's 20 newest price changes, read when its page opens; a failed read is an empty history.
import { useEffect, useState } from "react";
import { listPriceHistory } from "../../../data/catalog";
import type { PriceHistoryRow } from "../../../domain/records";

export function usePriceHistory(productId: string | undefined): PriceHistoryRow[] {
  const [rows, setRows] = useState<PriceHistoryRow[]>([]);
  useEffect(() => {
    setRows([]);
    if (!productId) return;
    let live = true;
    listPriceHistory(productId).then(
      (found) => live && setRows(found),
      (failure) => console.error("histórico de preços não lido:", failure),
    );
    return () => void (live = false);
  }, [productId]);
  return rows;
}
