// The stock screen's lots section: every open lot, the soonest expiry first, drawn a window at a time.
import { Layers } from "lucide-react";
import { useMemo } from "react";
import { colors } from "../../ui/colors";
import type { Lot, Product } from "../../domain/records";
import { Card } from "../../ui/Card";
import { EmptyState } from "../../ui/EmptyState";
import { activeLotRows, lotSupplier, type LotRow } from "./lotRows";
import { dayText, instantDay, panelLabel } from "./panelTexts";
import { plural } from "../../domain/stockTexts";
import { formatPanelQty } from "../../domain/money";
import { VirtualList } from "../../ui/VirtualList";

const lotKey = ({ lot }: LotRow) => lot.id;

export interface LotsPanelProps {
  products: readonly Product[];
  lotsByProduct: ReadonlyMap<string, readonly Lot[]>;
  onOpenProduct: (product: Product) => void;
}

export function LotsPanel({ products, lotsByProduct, onOpenProduct }: LotsPanelProps) {
  const rows = useMemo(() => activeLotRows(products, lotsByProduct), [products, lotsByProduct]);
  return (
    <section className="space-y-3">
      <header className="flex flex-wrap items-end justify-between gap-2">
        <div>
          <div className="text-[11px] font-bold tracking-widest" style={{ color: colors.brass }}>
            RASTREABILIDADE
          </div>
          <h2 className="text-lg font-bold" style={{ color: colors.cream }}>
            Lotes e validade
          </h2>
          <p className="text-xs" style={{ color: colors.mutedSoft }}>
            Consulte primeiro os lotes que vencem antes.
          </p>
        </div>
        <span className="text-xs font-semibold" style={{ color: colors.muted }}>
          {rows.length} lote{plural(rows.length)} ativo{plural(rows.length)}
        </span>
      </header>
      {rows.length === 0 ? (
        <EmptyState icon={Layers} title="Nenhum lote ativo" subtitle="As próximas entradas vão aparecer aqui com quantidade e validade." />
      ) : (
        <Card>
          <VirtualList
            as="ul"
            label="Lotes ativos"
            items={rows}
            itemKey={lotKey}
            estimateSize={64}
            renderItem={({ lot, product }, i) => (
              <button
                type="button"
                className="flex w-full flex-wrap items-center justify-between gap-2 px-4 py-3 text-left"
                style={i > 0 ? { borderTop: `1px solid ${colors.borderSoft}` } : undefined}
                onClick={() => onOpenProduct(product)}
              >
                <span className="min-w-0">
                  <span className="block font-semibold" style={{ color: colors.cream }}>
                    {panelLabel(product)}
                  </span>
                  <span className="block text-xs" style={{ color: colors.mutedSoft }}>
                    {lotSupplier(lot, product)} · {formatPanelQty(Number(lot.qtyRemaining), product.unit)} un
                  </span>
                </span>
                <span className="text-right text-xs">
                  <span className="block font-semibold" style={{ color: lot.expiryDate ? colors.cream : colors.mutedSoft }}>
                    {lot.expiryDate ? dayText(lot.expiryDate) : "Sem validade"}
                  </span>
                  <span className="block" style={{ color: colors.mutedSoft }}>
                    Recebido em {instantDay(lot.receivedAt)}
                  </span>
                </span>
              </button>
            )}
          />
        </Card>
      )}
    </section>
  );
}
