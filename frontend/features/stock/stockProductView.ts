// What each of the three product views draws a product from, and the
// handlers they share; the screen keeps both stable so a card or a row
// redraws only when its own inputs change.
import type { Category, Lot, Movement, Product } from "../../domain/records";
import type { AbcClass } from "../../domain/derived/abc";
import type { RestockForecast, Turnover } from "../../domain/derived/purchasing";
import type { LastPurchase } from "../../domain/derived/stockIndicators";
import type { Figure } from "../../domain/figure";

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
  lastPurchase: Figure<LastPurchase | undefined>;
  lastMovement: Figure<Movement | undefined>;
  forecast: RestockForecast | undefined;
  turnover: Turnover | undefined;
  abc: Figure<AbcClass | undefined>;
  selected: boolean;
}

/** A card's or a row's props: its product's inputs, the selection mode, the clock and the handlers. */
export interface ProductViewProps extends ProductViewItem {
  selecting: boolean;
  now: number;
  handlers: ProductHandlers;
}

/**
 * How each view windows its page of results, so a filter or a view change
 * mounts about a screen of cards or rows instead of the whole page: the rows
 * drawn past each edge of the view (about 400 px of each view's rows) and the
 * longest list drawn whole.
 */
export const viewWindows = {
  cards: { overscan: 1, wholeUpTo: 3 },
  lista: { overscan: 6, wholeUpTo: 12 },
  detalhes: { overscan: 3, wholeUpTo: 6 },
} as const;

