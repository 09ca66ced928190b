// What each of the three product views draws a product from, and the
// handlers they share; the screen keeps both stable so a card or a row
// redraws only when its own inputs change.
import type { Category, Lot, Movement, Product } from "../../domain/records";
import type { AbcClass } from "../../domain/derived/abc";
import type { RestockForecast, Turnover } from "../../domain/derived/purchasing";
import type { LastPurchase } from "../../domain/derived/stockIndicators";

export interface ProductHandlers {
  onDetails: (product: Product) => void;
  onEntrada: (product: Product) => void;
  onEdit: (product: Product) => void;
  onArchive: (productId: string) => void;
  onToggle: (productId: string) => void;
}

export interface ProductViewItem {
  product: Product;
  category: Category | undefined;
  lots: readonly Lot[] | undefined;
  lastPurchase: LastPurchase | undefined;
  lastMovement: Movement | undefined;
  forecast: RestockForecast | undefined;
  turnover: Turnover | undefined;
  abc: AbcClass | undefined;
  selected: boolean;
}

/** A card's or a row's props: its product's inputs, the selection mode, the clock and the handlers. */
export interface ProductViewProps extends ProductViewItem {
  selecting: boolean;
  now: number;
  handlers: ProductHandlers;
}
