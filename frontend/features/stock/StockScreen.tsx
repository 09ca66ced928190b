// The "Estoque" tab: the catalogue and the stock as one workspace. It owns no
// shop data: the root hands it the products, lookups and derived figures, and
// every change goes through the callbacks. It keeps only its preferences and
// the purchase queue in the web view's storage.
import { ChevronDown, ClipboardCheck, MoreHorizontal, PackageCheck, Plus, Tags } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { AbcClass } from "../../domain/derived/abc";
import type { PurchaseSuggestion, RestockForecast, RuptureRow, Turnover } from "../../domain/derived/purchasing";
import type { LastPurchase } from "../../domain/derived/stockIndicators";
import { colors } from "../../ui/colors";
import type { Category, Lot, Movement, Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { usePressOutside } from "../../ui/usePressOutside";
import { BatchEntryModal, type BatchEntryRow } from "./BatchEntryModal";
import { BulkEditBar } from "./BulkEditBar";
import { archiveConfirmText, bulkActionById, type BulkActionId, type BulkHandlers } from "./bulkActions";
import { StockEntriesSection, StockInventorySection, StockLabelsSection } from "./StockActivitySections";
import { stockCounts, type QuickFilterId } from "./stockCounts";
import { StockHealthPanel } from "./StockHealthPanel";
import { healthCards, movementDigest } from "./stockHealth";
import { InventoryCountModal } from "./InventoryCountModal";
import { LotsPanel } from "./LotsPanel";
import { PromotionsExpiryModal } from "./PromotionsExpiryModal";
import { PurchasePlanningPanel } from "./PurchasePlanningPanel";
import { StockProductDetail } from "./StockProductDetail";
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
import { StockPriorityPanel } from "./StockPriorityPanel";
import type { ProductHandlers, ProductViewItem } from "./stockProductView";
import { StockProductsSection, type StockViewMode } from "./StockProductsSection";
import {
  nextColumnSort,
  noColumnSort,
  pageResetKey,
  pageSize,
  resultPage,
  stockResults,
  stockTypeCounts,
  type ColumnSort,
  type OrderingId,
  type SortField,
  type StockType,
} from "./stockResults";
import { StockSectionNav } from "./StockSectionNav";

export interface StockScreenProps extends BulkHandlers {
  products: readonly Product[];
  categories: readonly Category[];
  categoryById: ReadonlyMap<string, Category>;
  search: string;
  setSearch: (text: string) => void;
  catFilter: string;
  setCatFilter: (id: string) => void;
  productById: ReadonlyMap<string, Product>;
  movements?: readonly Movement[];
  lotsByProduct: ReadonlyMap<string, Lot[]>;
  expiringProducts: readonly Product[];
  stockRuptures: readonly RuptureRow[];
  purchaseSuggestions: readonly PurchaseSuggestion[];
  restockForecastByProduct: ReadonlyMap<string, RestockForecast>;
  turnoverByProduct: ReadonlyMap<string, Turnover>;
  lastPurchaseByProduct?: ReadonlyMap<string, LastPurchase>;
  lastMovementByProduct?: ReadonlyMap<string, Movement>;
  abcByProduct: ReadonlyMap<string, AbcClass>;
  viewMode: string;
  setViewMode: (mode: StockViewMode) => void;
  onNew?: () => void;
  onEdit?: (product: Product & { promotionSuggested?: boolean }) => void;
  onDelete?: (productId: string) => unknown;
  onEntrada?: (product: Product) => void;
  onReplenishProduct?: (product: Product, qty: number) => void;
  onBulkEntrada?: (rows: BatchEntryRow[], supplier: string) => unknown;
  onInventorySave?: (counts: Record<string, { qty: number; reason: string }>) => unknown;
  onExportStock?: (products: Product[]) => unknown;
  onImportStock?: () => unknown;
  onImportNfe?: () => unknown;
  onGenerateFardos?: () => unknown;
  onReviewLegacy?: () => unknown;
  onLoss?: () => unknown;
  onPrintLabels?: () => unknown;
}

const noMovements: readonly Movement[] = [];
const noMap = new Map<string, never>();
const storage = () => window.localStorage;
const viewModes: readonly string[] = ["cards", "lista", "detalhes"];

const moreActions: readonly { label: string; title?: string; run: (s: StockScreenActions) => void }[] = [
  { label: "Promoções", run: (s) => s.openPromotions() },
  { label: "Registrar perda", run: (s) => s.props.onLoss?.() },
  { label: "Exportar CSV", run: (s) => s.props.onExportStock?.(s.results) },
  { label: "Importar CSV", run: (s) => s.props.onImportStock?.() },
  { label: "Importar NF-e", run: (s) => s.props.onImportNfe?.() },
  { label: "Criar packs automaticamente", title: "Cria automaticamente opções de venda em pack para produtos compatíveis", run: (s) => s.props.onGenerateFardos?.() },
  { label: "Organizar fardos antigos", title: "Organiza cadastros antigos de fardos sem apagar o histórico", run: (s) => s.props.onReviewLegacy?.() },
];

interface StockScreenActions {
  props: StockScreenProps;
  results: Product[];
  openPromotions: () => void;
}

function MoreActionsMenu({ onChoose }: { onChoose: (index: number) => void }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(root, open, close);
  return (
    <div ref={root} className="relative">
      <Button variant="ghost" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <MoreHorizontal size={16} />
        Mais ações
        <ChevronDown size={14} />
      </Button>
      {open ? (
        <div role="menu" className="absolute right-0 z-30 mt-1 w-64 rounded-xl p-1 shadow-lg" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
          {moreActions.map((a, i) => (
            <button
              key={a.label}
              type="button"
              role="menuitem"
              title={a.title}
              className="block w-full rounded-lg px-3 py-2 text-left text-sm"
              style={{ color: colors.cream }}
              onClick={() => {
                setOpen(false);
                onChoose(i);
              }}
            >
              {a.label}
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}

export function StockScreen(props: StockScreenProps) {
  const { products, categories, categoryById, productById, lotsByProduct, expiringProducts, stockRuptures, purchaseSuggestions } = props;
  const { restockForecastByProduct, turnoverByProduct, abcByProduct, search, catFilter } = props;
  const movements = props.movements ?? noMovements;
  const lastPurchaseByProduct = props.lastPurchaseByProduct ?? noMap;
  const lastMovementByProduct = props.lastMovementByProduct ?? noMap;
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
  const digest = useMemo(() => movementDigest(movements), [movements]);
  const health = useMemo(
    () => healthCards(products, counts, expiringProducts.length, restockForecastByProduct, digest),
    [products, counts, expiringProducts, restockForecastByProduct, digest],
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

  useEffect(() => {
    if (quickFilter === "sugestao" && counts.suggestedIds.size === 0) setQuickFilter("all");
  }, [quickFilter, counts]);

  const resetKey = pageResetKey({ quickFilter, catFilter, search, sort, ordering });
  const [paging, setPaging] = useState({ key: resetKey, limit: pageSize });
  // A change of filter, search, sort or ordering starts again from the first page.
  if (paging.key !== resetKey) setPaging({ key: resetKey, limit: pageSize });
  const limit = paging.key === resetKey ? paging.limit : pageSize;
  const page = useMemo(() => resultPage(results, limit), [results, limit]);
  const items = useMemo<ProductViewItem[]>(
    () =>
      page.shown.map((p) => ({
        product: p,
        category: categoryById.get(p.categoryId),
        lots: lotsByProduct.get(p.id),
        lastPurchase: lastPurchaseByProduct.get(p.id),
        lastMovement: lastMovementByProduct.get(p.id),
        forecast: restockForecastByProduct.get(p.id),
        turnover: turnoverByProduct.get(p.id),
        abc: abcByProduct.get(p.id),
        selected: selected.has(p.id),
      })),
    [page, categoryById, lotsByProduct, lastPurchaseByProduct, lastMovementByProduct, restockForecastByProduct, turnoverByProduct, abcByProduct, selected],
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

  const clearBulk = () => {
    setSelected(new Set());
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
    if (!on) setSelected(new Set());
  };

  const openProducts = (filter: QuickFilterId) => {
    setQuickFilter(filter);
    setSection("products");
  };
  const detail = detailId ? productById.get(detailId) : undefined;
  const badges: Partial<Record<StockSectionId, number>> = {
    overview: priority.length,
    products: products.length,
    inventory: counts.zero + counts.low,
    lots: expiringProducts.length,
    purchases: queue.length,
    analysis: counts.lowMargin.length,
  };

  const sectionView = () => {
    switch (section) {
      case "overview":
        return (
          <div className="flex flex-col gap-4">
            <StockPriorityPanel
              items={priority}
              hidden={priorityHidden}
              onHidden={setPriorityHidden}
              hasSuggestions={counts.suggestedIds.size > 0}
              onSuggestions={() => openProducts("sugestao")}
              onPromotion={(p) => props.onEdit?.({ ...p, promotionSuggested: true })}
              onReplenish={(p, qty) => props.onReplenishProduct?.(p, qty)}
            />
            <StockHealthPanel cards={health} onFilter={openProducts} />
          </div>
        );
      case "products":
        return (
          <StockProductsSection
            counts={counts}
            typeCounts={typeCounts}
            stockType={stockType}
            onStockType={setStockType}
            quickFilter={quickFilter}
            onQuickFilter={setQuickFilter}
            moreFilters={moreFilters}
            onMoreFilters={setMoreFilters}
            search={search}
            setSearch={props.setSearch}
            categories={categories}
            categoryById={categoryById}
            catFilter={catFilter}
            setCatFilter={props.setCatFilter}
            ordering={ordering}
            onOrdering={(id) => {
              setOrdering(id);
              setOrderingOpen(false);
            }}
            orderingOpen={orderingOpen}
            onOrderingOpen={setOrderingOpen}
            sort={sort}
            onSort={(field: SortField) => setSort((s) => nextColumnSort(s, field))}
            selecting={selecting}
            onSelecting={setSelectingMode}
            viewMode={viewMode}
            setViewMode={props.setViewMode}
            resultCount={results.length}
            items={items}
            moreText={page.moreText}
            onLoadMore={() => setPaging({ key: resetKey, limit: limit + pageSize })}
            allSelected={allSelected}
            onToggleAll={toggleAll}
            now={now}
            handlers={handlers}
            onNew={() => props.onNew?.()}
          />
        );
      case "entries":
        return <StockEntriesSection entries={digest.entries} productById={productById} onBatchEntry={() => setBatchEntry(products)} onOpen={(p) => setDetailId(p.id)} />;
      case "inventory":
        return <StockInventorySection adjustments={digest.adjustments} productById={productById} onStart={() => setInventoryOpen(true)} onOpen={(p) => setDetailId(p.id)} />;
      case "lots":
        return <LotsPanel products={products} lotsByProduct={lotsByProduct} onOpenProduct={(p: Product) => setDetailId(p.id)} />;
      case "purchases":
        return (
          <PurchasePlanningPanel
            products={products}
            suggestions={counts.allSuggestions}
            purchaseQueue={queue}
            onQueue={(item: PurchaseQueueItem) => changeQueue((q) => queueWith(q, item))}
            onRemove={(productId: string) => changeQueue((q) => queueWithout(q, productId))}
            onReceive={(item: PurchaseQueueItem) => {
              const product = productById.get(item.productId);
              if (product) props.onReplenishProduct?.(product, item.qty);
            }}
          />
        );
      case "labels":
        return <StockLabelsSection onOpen={() => props.onPrintLabels?.()} />;
      case "analysis":
        return <StockHealthPanel cards={health} onFilter={openProducts} />;
    }
  };

  const actions: StockScreenActions = { props, results, openPromotions: () => setPromotionsOpen(true) };
  return (
    <div className="flex flex-col gap-5 p-6" data-screen="StockScreen" data-testid="stock-screen">
      <div className="premium-page-header flex flex-wrap items-center justify-between gap-3">
        <div>
          <div className="t-eyebrow">CATÁLOGO E INVENTÁRIO</div>
          <h2 style={{ color: colors.cream }}>Estoque</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>Controle unidades, fardos, custos e reposição em uma visão organizada.</div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <Button variant="ghost" onClick={() => setInventoryOpen(true)}>
            <ClipboardCheck size={16} />
            Inventário
          </Button>
          <Button variant="ghost" onClick={() => setBatchEntry(products)}>
            <PackageCheck size={16} />
            Receber produtos
          </Button>
          <Button variant="ghost" onClick={() => props.onPrintLabels?.()}>
            <Tags size={16} />
            Etiquetas
          </Button>
          <MoreActionsMenu onChoose={(i) => moreActions[i].run(actions)} />
          <Button onClick={() => props.onNew?.()}>
            <Plus size={16} />
            Novo produto
          </Button>
        </div>
      </div>
      <StockSectionNav section={section} onSection={setSection} badges={badges} />
      {sectionView()}
      {selected.size > 0 ? (
        <BulkEditBar
          selection={selection}
          categories={categories}
          action={bulk.action}
          value={bulk.value}
          categoryId={bulk.categoryId}
          onAction={(action) => setBulk({ action, value: "", categoryId: "" })}
          onValue={(value) => setBulk((b) => ({ ...b, value }))}
          onCategory={(categoryId) => setBulk((b) => ({ ...b, categoryId }))}
          onApply={applyBulk}
          onBatchEntry={() => setBatchEntry(selection)}
          onCancel={() => setSelected(new Set())}
        />
      ) : null}
      {batchEntry ? (
        <BatchEntryModal
          products={batchEntry}
          onClose={() => setBatchEntry(null)}
          onSave={async (rows, supplier) => {
            await props.onBulkEntrada?.(rows, supplier);
            setBatchEntry(null);
            setSelected(new Set());
            setSelecting(false);
          }}
        />
      ) : null}
      {inventoryOpen ? (
        <InventoryCountModal
          products={products}
          onClose={() => setInventoryOpen(false)}
          onSave={async (counts: Record<string, { qty: number; reason: string }>) => {
            // A refused count (false) keeps the view and its draft.
            const answer = await props.onInventorySave?.(counts);
            if (answer !== false) setInventoryOpen(false);
            return answer;
          }}
        />
      ) : null}
      {promotionsOpen ? (
        <PromotionsExpiryModal
          products={products}
          onClose={() => setPromotionsOpen(false)}
          onEdit={(p: Product) => {
            setPromotionsOpen(false);
            props.onEdit?.({ ...p, promotionSuggested: true });
          }}
        />
      ) : null}
      {detail ? (
        <StockProductDetail
          product={detail}
          movements={movements}
          lots={lotsByProduct.get(detail.id) ?? []}
          restockForecastByProduct={restockForecastByProduct}
          onClose={() => setDetailId(null)}
          onEntrada={(p: Product) => {
            setDetailId(null);
            props.onEntrada?.(p);
          }}
          onEdit={(p: Product) => {
            setDetailId(null);
            props.onEdit?.(p);
          }}
        />
      ) : null}
    </div>
  );
}
