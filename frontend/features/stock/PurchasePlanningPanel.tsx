// The stock screen's purchases section: the purchase queue by supplier and the suggestions to add to it.
import { Check, ShoppingCart, X } from "lucide-react";
import { colors } from "../../ui/colors";
import { formatCurrency, formatQuantity } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { panelLabel } from "./panelTexts";
import type { AnySuggestion } from "./stockCounts";
import type { PurchaseQueueItem } from "./stockPreferences";
import { groupHeaderCount, newQueueItem, queueGroups, queuedCountText, suggestionLines } from "./purchasePlanning";

export interface PurchasePlanningPanelProps {
  products: readonly Product[];
  suggestions: readonly AnySuggestion[];
  purchaseQueue: readonly PurchaseQueueItem[];
  onQueue: (item: PurchaseQueueItem) => void;
  onRemove: (productId: string) => void;
  onReceive: (item: PurchaseQueueItem) => void;
}

export function PurchasePlanningPanel({ products, suggestions, purchaseQueue, onQueue, onRemove, onReceive }: PurchasePlanningPanelProps) {
  const groups = queueGroups(purchaseQueue, products);
  const shown = groups.reduce((n, g) => n + g.lines.length, 0);
  const lines = suggestionLines(suggestions, products, purchaseQueue);
  return (
    <section className="space-y-4">
      <header className="flex flex-wrap items-end justify-between gap-2">
        <div>
          <div className="text-[11px] font-bold tracking-widest" style={{ color: colors.brass }}>
            COMPRAS E REPOSIÇÃO
          </div>
          <h2 className="text-lg font-bold" style={{ color: colors.cream }}>
            Pedido de compra
          </h2>
          <p className="text-xs" style={{ color: colors.mutedSoft }}>
            Marque como “em compra” para a sugestão não se repetir até o recebimento.
          </p>
        </div>
        <span className="text-xs font-semibold" style={{ color: colors.muted }}>
          {queuedCountText(shown)}
        </span>
      </header>

      {groups.map((group) => (
        <Card key={group.supplier} className="p-4">
          <div className="mb-2 flex flex-wrap items-baseline justify-between gap-2">
            <h3 className="font-bold" style={{ color: colors.cream }}>
              {group.supplier}
            </h3>
            <span className="text-xs" style={{ color: colors.mutedSoft }}>
              {groupHeaderCount(group.lines.length)} · {formatCurrency(group.total)} estimados
            </span>
          </div>
          <ul className="space-y-1.5" aria-label={`Compra de ${group.supplier}`}>
            {group.lines.map(({ item, product, estimate }) => (
              <li key={item.productId} className="flex flex-wrap items-center justify-between gap-2 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                <span className="min-w-0 text-sm">
                  <span className="block font-semibold" style={{ color: colors.cream }}>
                    {panelLabel(product)}
                  </span>
                  <span className="text-xs" style={{ color: colors.mutedSoft }}>
                    {formatQuantity(item.qty)} un · custo estimado {formatCurrency(estimate)}
                  </span>
                </span>
                <span className="flex items-center gap-1.5">
                  <Button variant="ghost" onClick={() => onReceive(item)}>
                    Receber
                  </Button>
                  <button
                    type="button"
                    className="rounded-full p-2"
                    title="Concluir ou remover da compra"
                    aria-label={`Concluir ou remover da compra: ${panelLabel(product)}`}
                    onClick={() => onRemove(item.productId)}
                    style={{ color: colors.muted }}
                  >
                    <X size={16} />
                  </button>
                </span>
              </li>
            ))}
          </ul>
        </Card>
      ))}

      <Card className="p-4">
        <h3 className="mb-2 font-bold" style={{ color: colors.cream }}>
          Sugestões disponíveis
        </h3>
        {lines.length === 0 ? (
          <p className="text-xs" style={{ color: colors.mutedSoft }}>
            Ainda não há sugestões pelo histórico. Produtos sem vendas recentes continuam visíveis nos alertas de estoque mínimo.
          </p>
        ) : (
          <ul className="space-y-1.5" aria-label="Sugestões disponíveis">
            {lines.map((line) => (
              <li key={line.product.id} className="flex flex-wrap items-center justify-between gap-2 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                <span className="min-w-0 text-sm">
                  <span className="block font-semibold" style={{ color: colors.cream }}>
                    {panelLabel(line.product)}
                  </span>
                  <span className="text-xs" style={{ color: colors.mutedSoft }}>
                    {line.text}
                  </span>
                </span>
                {line.queued ? (
                  <span className="flex items-center gap-1 text-xs font-semibold" style={{ color: colors.sage }}>
                    <Check size={14} /> Em compra · {formatQuantity(line.queued.qty)} un
                  </span>
                ) : (
                  <Button variant="ghost" onClick={() => onQueue(newQueueItem(line.product, line.qty))}>
                    <ShoppingCart size={14} /> Adicionar à compra
                  </Button>
                )}
              </li>
            ))}
          </ul>
        )}
      </Card>
    </section>
  );
}
