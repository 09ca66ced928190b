// The stock workspace's own state: the section shown, the filters, the
// selection and its bulk edit, the paging, the open dialogs, and the purchase
// queue and preferences kept in the web view's storage. The shop's data stays
// in the props; every change to it goes through their callbacks.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Product } from "../../domain/records";
import type { BatchEntryRow } from "./BatchEntryModal";
import { archiveConfirmText, bulkActionById, type BulkActionId } from "./bulkActions";
import { stockCounts, type QuickFilterId } from "./stockCounts";
import { healthCards } from "./stockHealth";
import {
  queueWith,
  queueWithout,
  readPriorityHidden,
  readPurchaseQueue,
  readStockSection,
  writePriorityHidden,
  writePurchaseQueue,
  writeStockSection,
  type PurchaseQueueItem,
  type StockSectionId,
} from "./stockPreferences";
import { stockPriorityItems } from "./stockPriority";
import type { ProductHandlers, ProductViewItem } from "./stockProductView";
import { entryFigures, newestLimits, type NewestOf } from "../../domain/derived/stockIndicators";
import { useNewestRows } from "../../store/useNewestRows";

const entriesOf: NewestOf = { type: "entrada" };
const adjustmentsOf: NewestOf = { type: "ajuste" };
import { waiting } from "../../domain/figure";
import type { StockViewMode } from "./StockProductsSection";
import {
  nextColumnSort,
  noColumnSort,
  pageResetKey,
  pageSize,
  resultPage,
  stockResults,
  stockTypeCounts,
  waitingOrderings,
  type ColumnSort,
  type OrderingId,
  type SortField,
  type StockType,
} from "./stockResults";
import type { StockScreenProps } from "./StockScreen";

type InventoryCounts = Record<string, { qty: number; reason: string }>;

const storage = () => window.localStorage;
const viewModes: readonly string[] = ["cards", "lista", "detalhes"];

export type StockWorkspace = ReturnType<typeof useStockWorkspace>;

export function useStockWorkspace(props: StockScreenProps) {
  const { products, categories, categoryById, productById, lotsByProduct, expiringProducts, stockRuptures, purchaseSuggestions } = props;
  const { restockForecastByProduct, turnoverByProduct, abcByProduct, lastPurchaseOf, lastMovementOf, lastMovementByProduct, stockLosses, search, catFilter } = props;
  const viewMode = (viewModes.includes(props.viewMode) ? props.viewMode : "cards") as StockViewMode;

  // The callbacks the root hands in change on every render; the cards and
  // rows get handlers that call the latest ones, so they keep their memo.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });

  const [section, setSectionState] = useState<StockSectionId>(() => readStockSection(storage()));
  const setSection = useCallback((id: StockSectionId) => {
    setSectionState(id);
    writeStockSection(storage(), id);
  }, []);
  const [priorityHidden, setPriorityHiddenState] = useState(() => readPriorityHidden(storage()));
  const setPriorityHidden = (hidden: boolean) => {
    setPriorityHiddenState(hidden);
    writePriorityHidden(storage(), hidden);
  };
  const [queue, setQueueState] = useState<PurchaseQueueItem[]>(() => readPurchaseQueue(storage()));
  const changeQueue = (change: (queue: PurchaseQueueItem[]) => PurchaseQueueItem[]) =>
    setQueueState((current) => {
      const next = change(current);
      writePurchaseQueue(storage(), next);
      return next;
    });

  const [quickFilter, setQuickFilter] = useState<QuickFilterId>("all");
  const [stockType, setStockType] = useState<StockType>("all");
  const [ordering, setOrdering] = useState<OrderingId>("default");
  const [sort, setSort] = useState<ColumnSort>(noColumnSort);
  const [selecting, setSelecting] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const [bulk, setBulk] = useState<{ action: BulkActionId; value: string; categoryId: string }>({ action: "preco_pct", value: "", categoryId: "" });
  const [orderingOpen, setOrderingOpen] = useState(false);
  const [moreFilters, setMoreFilters] = useState(false);
  const [inventoryOpen, setInventoryOpen] = useState(false);
  const [promotionsOpen, setPromotionsOpen] = useState(false);
  const [batchEntry, setBatchEntry] = useState<readonly Product[] | null>(null);
  const [detailId, setDetailId] = useState<string | null>(null);

  // The clock is read when the shop's products change (not on a search, so the
  // cards keep their memo), never as time passes.
  const now = useMemo(() => Date.now(), [productById, expiringProducts]); // eslint-disable-line react-hooks/exhaustive-deps
  const queuedIds = useMemo(() => new Set(queue.map((q) => q.productId)), [queue]);
  const counts = useMemo(
    () => stockCounts(products, { expiringProducts, stockRuptures, purchaseSuggestions, restockForecastByProduct, queuedIds, now }),
    [products, expiringProducts, stockRuptures, purchaseSuggestions, restockForecastByProduct, queuedIds, now],
  );
  const health = useMemo(
    () => healthCards(products, counts, expiringProducts.length, restockForecastByProduct, stockLosses),
    [products, counts, expiringProducts, restockForecastByProduct, stockLosses],
  );
  const priority = useMemo(
    () =>
      stockPriorityItems({
        products,
        forecastSuggestions: counts.forecastSuggestions,
        purchaseSuggestions,
        expiringProducts,
        productById,
        queuedIds,
        now,
      }),
    [products, counts, purchaseSuggestions, expiringProducts, productById, queuedIds, now],
  );
  const typeCounts = useMemo(() => stockTypeCounts(products), [products]);
  const results = useMemo(
    () => stockResults(products, { stockType, quickFilter, ordering, sort, counts, restockForecastByProduct, turnoverByProduct, lastMovementByProduct }),
    [products, stockType, quickFilter, ordering, sort, counts, restockForecastByProduct, turnoverByProduct, lastMovementByProduct],
  );
  const orderingsWaiting = useMemo(
    () => waitingOrderings({ restockForecastByProduct, turnoverByProduct, lastMovementByProduct }),
    [restockForecastByProduct, turnoverByProduct, lastMovementByProduct],
  );

  useEffect(() => {
    if (quickFilter === "sugestao" && counts.suggestedIds.size === 0) setQuickFilter("all");
  }, [quickFilter, counts]);

  const resetKey = pageResetKey({ quickFilter, catFilter, search, sort, ordering });
  const [paging, setPaging] = useState({ key: resetKey, limit: pageSize });
  // A change of filter, search, sort or ordering starts again from the first page.
  if (paging.key !== resetKey) setPaging({ key: resetKey, limit: pageSize });
  const limit = paging.key === resetKey ? paging.limit : pageSize;
  const page = useMemo(() => resultPage(results, limit), [results, limit]);
  const abcOf = useMemo(() => (abcByProduct.whole ? entryFigures(abcByProduct.value, () => true) : () => waiting), [abcByProduct]);
  const items = useMemo<ProductViewItem[]>(
    () =>
      page.shown.map((p) => ({
        product: p,
        category: categoryById.get(p.categoryId),
        lots: lotsByProduct.get(p.id),
        lastPurchase: lastPurchaseOf(p.id),
        lastMovement: lastMovementOf(p.id),
        forecast: restockForecastByProduct.get(p.id),
        turnover: turnoverByProduct.get(p.id),
        abc: abcOf(p.id),
        selected: selected.has(p.id),
      })),
    [page, categoryById, lotsByProduct, lastPurchaseOf, lastMovementOf, restockForecastByProduct, turnoverByProduct, abcOf, selected],
  );

  const handlers = useMemo<ProductHandlers>(
    () => ({
      onDetails: (p) => setDetailId(p.id),
      onEntrada: (p) => latest.current.onEntrada?.(p),
      onEdit: (p) => latest.current.onEdit?.(p),
      onArchive: (id) => void latest.current.onDelete?.(id),
      onToggle: (id) =>
        setSelected((s) => {
          const next = new Set(s);
          if (!next.delete(id)) next.add(id);
          return next;
        }),
    }),
    [],
  );

  const allSelected = results.length > 0 && results.every((p) => selected.has(p.id));
  const toggleAll = () =>
    setSelected((s) => {
      const next = new Set(s);
      for (const p of results) {
        if (allSelected) next.delete(p.id);
        else next.add(p.id);
      }
      return next;
    });
  const selection = useMemo(() => [...selected].flatMap((id) => productById.get(id) ?? []), [selected, productById]);

  const clearSelection = () => setSelected(new Set());
  const clearBulk = () => {
    clearSelection();
    setBulk((b) => ({ ...b, value: "", categoryId: "" }));
  };
  const applyBulk = () => {
    const action = bulkActionById.get(bulk.action)!;
    const ids = [...selected];
    if (ids.length === 0) return;
    if (bulk.action === "excluir" && !window.confirm(archiveConfirmText(ids.length))) return;
    if (action.apply(props, ids, { selection, value: bulk.value, categoryId: bulk.categoryId, categories })) clearBulk();
  };
  const setSelectingMode = (on: boolean) => {
    setSelecting(on);
    if (!on) clearSelection();
  };

  const openProducts = (filter: QuickFilterId) => {
    setQuickFilter(filter);
    setSection("products");
  };
  const suggestPromotion = (p: Product) => props.onEdit?.({ ...p, promotionSuggested: true });
  const replenish = (p: Product, qty: number) => props.onReplenishProduct?.(p, qty);
  const openDetail = (p: Product) => setDetailId(p.id);
  const detail = detailId ? productById.get(detailId) : undefined;
  const { productMovements, readNewest } = props;
  const detailInMemory = useMemo(() => (detail ? productMovements(detail.id) : null), [detail, productMovements]);
  // What memory lacks is read from the database: each list waits only for its own read.
  const detailMovements = useNewestRows(detailInMemory, readNewest, detail ? { productId: detail.id } : null, newestLimits.product);
  const stockEntries = useNewestRows(props.stockEntries, readNewest, entriesOf, newestLimits.entries)!;
  const stockAdjustments = useNewestRows(props.stockAdjustments, readNewest, adjustmentsOf, newestLimits.adjustments)!;
  const badges: Partial<Record<StockSectionId, number>> = {
    overview: priority.length,
    products: products.length,
    inventory: counts.zero + counts.low,
    lots: expiringProducts.length,
    purchases: queue.length,
    analysis: counts.lowMargin.length,
  };

  return {
    viewMode,
    now,
    counts,
    health,
    priority,
    typeCounts,
    results,
    orderingsWaiting,
    items,
    moreText: page.moreText,
    handlers,
    badges,

    section,
    setSection,
    openProducts,
    priorityHidden,
    setPriorityHidden,
    suggestPromotion,
    replenish,

    queue,
    enqueue: (item: PurchaseQueueItem) => changeQueue((q) => queueWith(q, item)),
    dequeue: (productId: string) => changeQueue((q) => queueWithout(q, productId)),
    receiveQueued: (item: PurchaseQueueItem) => {
      const product = productById.get(item.productId);
      if (product) replenish(product, item.qty);
    },

    quickFilter,
    setQuickFilter,
    stockType,
    setStockType,
    moreFilters,
    setMoreFilters,
    ordering,
    chooseOrdering: (id: OrderingId) => {
      setOrdering(id);
      setOrderingOpen(false);
    },
    orderingOpen,
    setOrderingOpen,
    sort,
    sortBy: (field: SortField) => setSort((s) => nextColumnSort(s, field)),
    loadMore: () => setPaging({ key: resetKey, limit: limit + pageSize }),

    selecting,
    setSelectingMode,
    selected,
    selection,
    allSelected,
    toggleAll,
    clearSelection,
    bulk,
    chooseBulkAction: (action: BulkActionId) => setBulk({ action, value: "", categoryId: "" }),
    setBulkValue: (value: string) => setBulk((b) => ({ ...b, value })),
    setBulkCategory: (categoryId: string) => setBulk((b) => ({ ...b, categoryId })),
    applyBulk,

    batchEntry,
    openBatchEntry: (list: readonly Product[]) => setBatchEntry(list),
    closeBatchEntry: () => setBatchEntry(null),
    saveBatchEntry: async (rows: BatchEntryRow[], supplier: string) => {
      await props.onBulkEntrada?.(rows, supplier);
      setBatchEntry(null);
      setSelected(new Set());
      setSelecting(false);
    },

    inventoryOpen,
    openInventory: () => setInventoryOpen(true),
    closeInventory: () => setInventoryOpen(false),
    saveInventory: async (counted: InventoryCounts) => {
      // A refused count (false) keeps the view and its draft.
      const answer = await props.onInventorySave?.(counted);
      if (answer !== false) setInventoryOpen(false);
      return answer;
    },

    promotionsOpen,
    openPromotions: () => setPromotionsOpen(true),
    closePromotions: () => setPromotionsOpen(false),
    promoteFromList: (p: Product) => {
      setPromotionsOpen(false);
      suggestPromotion(p);
    },

    detail,
    detailMovements,
    stockEntries,
    stockAdjustments,
    openDetail,
    closeDetail: () => setDetailId(null),
    entradaFromDetail: (p: Product) => {
      setDetailId(null);
      props.onEntrada?.(p);
    },
    editFromDetail: (p: Product) => {
      setDetailId(null);
      props.onEdit?.(p);
    },
  };
}
