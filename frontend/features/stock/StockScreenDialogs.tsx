// What opens over the stock screen: the bulk edit bar for a selection, the
// batch entry, the inventory count, the promotions list and a product's detail.
import { BatchEntryModal } from "./BatchEntryModal";
import { BulkEditBar } from "./BulkEditBar";
import { InventoryCountModal } from "./InventoryCountModal";
import { PromotionsExpiryModal } from "./PromotionsExpiryModal";
import { StockProductDetail } from "./StockProductDetail";
import type { StockScreenProps } from "./StockScreen";
import type { StockWorkspace } from "./useStockWorkspace";

const noMovements = { rows: [], whole: true };

export function StockScreenDialogs({ props, workspace: w }: { props: StockScreenProps; workspace: StockWorkspace }) {
  const { products, categories, lotsByProduct, restockForecastByProduct } = props;
  const detail = w.detail;
  return (
    <>
      {w.selected.size > 0 ? (
        <BulkEditBar
          selection={w.selection}
          categories={categories}
          action={w.bulk.action}
          value={w.bulk.value}
          categoryId={w.bulk.categoryId}
          onAction={w.chooseBulkAction}
          onValue={w.setBulkValue}
          onCategory={w.setBulkCategory}
          onApply={w.applyBulk}
          onBatchEntry={() => w.openBatchEntry(w.selection)}
          onCancel={w.clearSelection}
        />
      ) : null}
      {w.batchEntry ? <BatchEntryModal products={w.batchEntry} onClose={w.closeBatchEntry} onSave={w.saveBatchEntry} /> : null}
      {w.inventoryOpen ? <InventoryCountModal products={products} onClose={w.closeInventory} onSave={w.saveInventory} /> : null}
      {w.promotionsOpen ? <PromotionsExpiryModal products={products} onClose={w.closePromotions} onEdit={w.promoteFromList} /> : null}
      {detail ? (
        <StockProductDetail
          product={detail}
          movements={w.detailMovements ?? noMovements}
          lots={lotsByProduct.get(detail.id) ?? []}
          restockForecastByProduct={restockForecastByProduct}
          onClose={w.closeDetail}
          onEntrada={w.entradaFromDetail}
          onEdit={w.editFromDetail}
        />
      ) : null}
    </>
  );
}
