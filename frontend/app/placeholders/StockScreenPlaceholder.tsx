import { useState } from "react";
import type { Product } from "../../data/records";
import { colors } from "../../data/colors";
import { Button } from "../../shell/Button";
import { BatchEntryModal } from "../../stock/BatchEntryModal";
import { screenPlaceholder } from "./ScreenPlaceholder";

const Base = screenPlaceholder("StockScreen", "Estoque");

type Call = (...args: unknown[]) => unknown;

/**
 * The stock tab until its screen is built: the placeholder, a button for each
 * dialog and file action the screen will call, and the batch entry the screen
 * opens itself.
 */
export function StockScreenPlaceholder(props: Record<string, unknown>) {
  const products = (props.products as Product[] | undefined) ?? [];
  const [batchOpen, setBatchOpen] = useState(false);
  const call = (name: string, ...args: unknown[]) => () => void (props[name] as Call | undefined)?.(...args);
  return (
    <div className="flex flex-col gap-4">
      <Base {...props} />
      <div className="flex flex-wrap gap-2" data-testid="stock-openers">
        <Button variant="ghost" onClick={() => setBatchOpen(true)}>Entrada em lote</Button>
        <Button variant="ghost" onClick={call("onLoss")}>Registrar perda</Button>
        <Button variant="ghost" onClick={call("onImportNfe")}>Importar NF-e</Button>
        <Button variant="ghost" onClick={call("onPrintLabels")}>Etiquetas</Button>
        <Button variant="ghost" onClick={call("onExportStock", products)}>Exportar planilha</Button>
        <Button variant="ghost" onClick={call("onImportStock")}>Importar planilha</Button>
      </div>
      <ul data-testid="stock-list" style={{ color: colors.mutedSoft, fontSize: 13 }}>
        {products.map((p) => (
          <li key={p.id} data-product={p.id} data-qty={p.qty} className="flex items-center gap-2 py-1">
            <span>{`${p.brand} ${p.name} · ${p.qty} ${p.unit || "un"}`}</span>
            <Button variant="ghost" onClick={call("onEntrada", p)}>Entrada</Button>
          </li>
        ))}
      </ul>
      {batchOpen ? (
        <BatchEntryModal
          products={products}
          onClose={() => setBatchOpen(false)}
          onSave={async (rows, supplier) => {
            await (props.onBulkEntrada as Call | undefined)?.(rows, supplier);
            setBatchOpen(false);
          }}
        />
      ) : null}
    </div>
  );
}
