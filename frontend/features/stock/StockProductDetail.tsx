// One product's operational detail: its figures, open lots and recent movements.
import { Boxes } from "lucide-react";
import type { ReactNode } from "react";
import { colors, marginColor } from "../../ui/colors";
import { formatCurrency, formatPanelQty, oneDecimal } from "../../domain/money";
import type { Lot, Product } from "../../domain/records";
import type { NewestRows } from "../../domain/derived/stockIndicators";
import { HistoryPending } from "../../ui/HistoryPending";
import type { RestockForecast } from "../../domain/derived/purchasing";
import { Button } from "../../ui/Button";
import { Modal } from "../../ui/Modal";
import { lotSupplier } from "./lotRows";
import { dayText, instantDay, panelLabel } from "./panelTexts";
import { lotsByExpiry } from "./productCardTexts";
import { detailMovements, detailSummary } from "./productDetailFigures";
import { stockTolerance } from "../../domain/pricing";

export interface StockProductDetailProps {
  product: Product;
  /** Its newest movements; the older ones may still be loading. */
  movements: NewestRows;
  lots: readonly Lot[];
  restockForecastByProduct: ReadonlyMap<string, RestockForecast>;
  onClose: () => void;
  onEntrada: (product: Product) => void;
  onEdit: (product: Product) => void;
}

function Figure({ label, children, color = colors.cream }: { label: string; children: ReactNode; color?: string }) {
  return (
    <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
      <div className="text-[10px] font-bold tracking-widest" style={{ color: colors.mutedSoft }}>
        {label}
      </div>
      <div className="t-num text-lg font-bold" style={{ color }}>
        {children}
      </div>
    </div>
  );
}

function List({ title, empty, children, loading = false }: { title: string; empty: string; children: ReactNode[]; loading?: boolean }) {
  return (
    <section className="space-y-2">
      <h3 className="text-sm font-bold" style={{ color: colors.cream }}>
        {title}
      </h3>
      {children.length === 0 && !loading ? (
        <p className="text-xs" style={{ color: colors.mutedSoft }}>
          {empty}
        </p>
      ) : (
        <ul className="space-y-1.5" aria-label={title}>
          {children}
          {loading ? (
            <li className="px-3 py-2">
              <HistoryPending />
            </li>
          ) : null}
        </ul>
      )}
    </section>
  );
}

export function StockProductDetail({ product, movements, lots, restockForecastByProduct, onClose, onEntrada, onEdit }: StockProductDetailProps) {
  const summary = detailSummary(product, restockForecastByProduct.get(product.id));
  const open = lotsByExpiry(lots.filter((lot) => Number(lot.qtyRemaining) > stockTolerance));
  const lines = detailMovements(movements.rows);
  const row = "flex flex-wrap items-center justify-between gap-2 rounded-xl px-3 py-2 text-xs";
  return (
    <Modal
      fullPage
      icon={Boxes}
      title={panelLabel(product)}
      subtitle="Detalhes operacionais, lotes e histórico"
      onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={() => onEdit(product)}>
            Editar cadastro
          </Button>
          <Button onClick={() => onEntrada(product)}>Registrar entrada</Button>
        </>
      }
    >
      <div className="space-y-5">
        <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
          <Figure label="ESTOQUE ATUAL">{summary.stock}</Figure>
          <Figure label="VALOR INVESTIDO">{formatCurrency(summary.invested)}</Figure>
          <Figure label="MARGEM" color={marginColor(summary.margin)}>
            {oneDecimal(summary.margin)}%
          </Figure>
          <Figure label="COBERTURA">{summary.coverage}</Figure>
        </div>
        <List title="Lotes e validade" empty="Ainda não há lote registrado para este produto.">
          {open.map((lot) => (
            <li key={lot.id} className={row} style={{ background: colors.panel2 }}>
              <span>
                <span className="block font-semibold" style={{ color: colors.cream }}>
                  {formatPanelQty(Number(lot.qtyRemaining), product.unit)} un disponíveis
                </span>
                <span style={{ color: colors.mutedSoft }}>
                  {lotSupplier(lot, product)} · recebido em {instantDay(lot.receivedAt)}
                </span>
              </span>
              <span className="text-right">
                <span className="block font-semibold" style={{ color: colors.cream }}>
                  {lot.expiryDate ? dayText(lot.expiryDate) : "Sem validade"}
                </span>
                <span style={{ color: colors.mutedSoft }}>Custo {formatCurrency(Number(lot.cost) || 0)}</span>
              </span>
            </li>
          ))}
        </List>
        <List title="Últimas movimentações" empty="Nenhuma movimentação registrada ainda." loading={!movements.whole}>
          {lines.map((line) => (
            <li key={line.id} className={row} style={{ background: colors.panel2 }}>
              <span>
                <span className="block font-semibold" style={{ color: colors.cream }}>
                  {line.type}
                </span>
                <span style={{ color: colors.mutedSoft }}>{line.description}</span>
              </span>
              <span className="text-right">
                <span className="t-num block font-semibold" style={{ color: colors.cream }}>
                  {line.qty}
                </span>
                <span style={{ color: colors.mutedSoft }}>{line.date}</span>
              </span>
            </li>
          ))}
        </List>
      </div>
    </Modal>
  );
}
