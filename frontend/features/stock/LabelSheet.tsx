// The printed sheet of labels: every label in ticking order, three per row.
import { memo } from "react";
import { createPortal } from "react-dom";
import { formatCurrency } from "../../domain/money";
import { barcodeImage } from "./barcodeImages";
import { labelPrice, type LabelModel } from "./labelPrices";
import type { LabelRow } from "./labelRows";
import "./labelPrint.css";

const Label = memo(function Label({ row, model }: { row: LabelRow; model: LabelModel }) {
  const code = row.pack?.barcode || row.product.barcode || "";
  const image = code ? barcodeImage(code) : null;
  const { price, struck } = labelPrice(row.product, row.pack, model);
  return (
    <div className="label-print-card" data-label-key={row.key}>
      {model === "oferta" ? <div className="label-print-badge">OFERTA</div> : null}
      <div className="label-print-name">{row.title}</div>
      {model !== "codigo" ? <div className="label-print-price">{formatCurrency(price)}</div> : null}
      {model === "oferta" && struck !== null ? <div className="label-print-struck">{`de ${formatCurrency(struck)}`}</div> : null}
      {image ? <img className="label-print-code" src={image} alt={code} /> : <div>sem código de barras</div>}
    </div>
  );
});

export function LabelSheet({ labels, model }: { labels: readonly LabelRow[]; model: LabelModel }) {
  return createPortal(
    <div className="label-print-sheet" data-testid="label-sheet">
      {labels.map((row, i) => (
        <Label key={i} row={row} model={model} />
      ))}
    </div>,
    document.body,
  );
}
