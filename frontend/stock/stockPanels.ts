// The views the stock screen opens beside its lists (lots, product detail,
// purchases, promotions, inventory count). Each stands in until its own
// component is built; the screen hands them the props listed here.
import type { ComponentType } from "react";
import { dialogPlaceholder } from "../app/placeholders/DialogPlaceholder";
import { screenPlaceholder } from "../app/placeholders/ScreenPlaceholder";

type Panel = ComponentType<Record<string, unknown>>;

/** products, lotsByProduct; onOpenProduct(product). */
export const LotsPanel: Panel = screenPlaceholder("LotsPanel", "Lotes e validade");
/** product, movements, lots, restockForecastByProduct; onClose(), onEntrada(product), onEdit(product). */
export const StockProductDetail: Panel = dialogPlaceholder("StockProductDetail", "Detalhes do produto");
/** products, suggestions, purchaseQueue; onQueue(item), onRemove(productId), onReceive(item). */
export const PurchasePlanningPanel: Panel = screenPlaceholder("PurchasePlanningPanel", "Pedido de compra");
/** products; onClose(), onEdit(product with promotionSuggested). */
export const PromotionsExpiryModal: Panel = dialogPlaceholder("PromotionsExpiryModal", "Promoções e validade");
/** products; onClose(), onSave(counts) awaited. */
export const InventoryCountModal: Panel = dialogPlaceholder("InventoryCountModal", "Inventário físico");
