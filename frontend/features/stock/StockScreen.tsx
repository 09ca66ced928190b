// The "Estoque" tab: the catalogue and the stock as one workspace. It owns no
// shop data: the root hands it the products, lookups and derived figures, and
// every change goes through the callbacks. It keeps only its preferences and
// the purchase queue in the web view's storage (useStockWorkspace).
import type { AbcClass } from "../../domain/derived/abc";
import type { PurchaseSuggestion, RestockForecast, RuptureRow, Turnover } from "../../domain/derived/purchasing";
import type { LastPurchase, LossTotals, NewestReader, NewestRows } from "../../domain/derived/stockIndicators";
import type { Figure } from "../../domain/figure";
import type { Category, Lot, Movement, Product } from "../../domain/records";
import type { BatchEntryRow } from "./BatchEntryModal";
import type { BulkHandlers } from "./bulkActions";
import { StockScreenDialogs } from "./StockScreenDialogs";
import { StockScreenHeader } from "./StockScreenHeader";
import { StockSectionNav } from "./StockSectionNav";
import { StockSectionView } from "./StockSectionView";
import type { StockViewMode } from "./StockProductsSection";
import { useStockWorkspace } from "./useStockWorkspace";

export interface StockScreenProps extends BulkHandlers {
  products: readonly Product[];
  categories: readonly Category[];
  categoryById: ReadonlyMap<string, Category>;
  search: string;
  setSearch: (text: string) => void;
  catFilter: string;
  setCatFilter: (id: string) => void;
  productById: ReadonlyMap<string, Product>;
  lotsByProduct: ReadonlyMap<string, Lot[]>;
  expiringProducts: readonly Product[];
  stockRuptures: Figure<readonly RuptureRow[]>;
  purchaseSuggestions: readonly PurchaseSuggestion[];
  restockForecastByProduct: ReadonlyMap<string, RestockForecast>;
  turnoverByProduct: ReadonlyMap<string, Turnover>;
  /** Each product's last entry and last movement: whole at once when they are recent. */
  lastPurchaseOf: (productId: string) => Figure<LastPurchase | undefined>;
  lastMovementOf: (productId: string) => Figure<Movement | undefined>;
  /** Every product's last movement, for the ordering by it. */
  lastMovementByProduct: Figure<ReadonlyMap<string, Movement>>;
  abcByProduct: Figure<ReadonlyMap<string, AbcClass>>;
  stockLosses: Figure<LossTotals>;
  stockEntries: NewestRows;
  stockAdjustments: NewestRows;
  productMovements: (productId: string) => NewestRows;
  /** Reads the newest movements from the database where memory does not hold them all yet. */
  readNewest?: NewestReader;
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

export function StockScreen(props: StockScreenProps) {
  const workspace = useStockWorkspace(props);
  return (
    <div className="flex flex-col gap-5 p-6" data-screen="StockScreen" data-testid="stock-screen">
      <StockScreenHeader props={props} workspace={workspace} />
      <StockSectionNav section={workspace.section} onSection={workspace.setSection} badges={workspace.badges} />
      <StockSectionView props={props} workspace={workspace} />
      <StockScreenDialogs props={props} workspace={workspace} />
    </div>
  );
}
