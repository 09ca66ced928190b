// The products close to their expiry, each with its offer or the button to create one.
import { CalendarClock, Tag } from "lucide-react";
import { colors } from "../../ui/colors";
import { formatCurrency, formatPanelQty } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { EmptyState } from "../../ui/EmptyState";
import { Modal } from "../../ui/Modal";
import { promotionRows, promotionSummary } from "./promotionRows";
import { productLabel, unitOf } from "../../domain/stockTexts";

export interface PromotionsExpiryModalProps {
  products: readonly Product[];
  onClose: () => void;
  /** Opens the product form on the product, with the promotion suggested. */
  onEdit: (product: Product & { promotionSuggested: true }) => void;
}

export function PromotionsExpiryModal({ products, onClose, onEdit }: PromotionsExpiryModalProps) {
  const rows = promotionRows(products);
  const summary = promotionSummary(rows, products);
  return (
    <Modal fullPage icon={Tag} title="Promoções e validade" subtitle="Crie ofertas por período sem alterar o preço normal do produto." onClose={onClose}>
      <div className="space-y-3">
        <p className="text-xs font-semibold" style={{ color: colors.muted }}>
          {summary.expiring} · {summary.offers}
        </p>
        {rows.length === 0 ? (
          <EmptyState
            icon={CalendarClock}
            title="Nenhuma validade próxima"
            subtitle="Quando um produto entrar na janela de 30 dias, ele aparecerá aqui para você criar uma oferta."
          />
        ) : (
          <ul className="space-y-1.5" aria-label="Produtos com validade próxima">
            {rows.map(({ product, badge, offer }) => (
              <li key={product.id} className="flex flex-wrap items-center gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                <CalendarClock size={18} color={badge.color} aria-hidden />
                <span className="min-w-0 flex-1 text-sm">
                  <span className="block font-semibold" style={{ color: colors.cream }}>
                    {productLabel(product)}
                  </span>
                  <span className="text-xs" style={{ color: badge.color }}>
                    {badge.label} · {formatPanelQty(Number(product.qty) || 0, product.unit)} {unitOf(product)} no estoque
                  </span>
                </span>
                <span className="text-right text-xs">
                  {offer !== null ? (
                    <>
                      <span className="block font-semibold" style={{ color: colors.sage }}>
                        Oferta {formatCurrency(offer)}
                      </span>
                      <s style={{ color: colors.mutedSoft }}>{formatCurrency(Number(product.price) || 0)}</s>
                    </>
                  ) : (
                    <>
                      <span className="block" style={{ color: colors.mutedSoft }}>
                        Preço normal
                      </span>
                      <span className="font-semibold" style={{ color: colors.cream }}>
                        {formatCurrency(Number(product.price) || 0)}
                      </span>
                    </>
                  )}
                </span>
                <Button
                  variant="ghost"
                  onClick={() => {
                    onEdit({ ...product, promotionSuggested: true });
                    onClose();
                  }}
                >
                  {offer !== null ? "Editar oferta" : "Criar oferta"}
                </Button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </Modal>
  );
}
