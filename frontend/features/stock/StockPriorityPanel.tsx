// "OPERAÇÃO PRIORITÁRIA": the overview's short list of what to do now.
import { Eye, X } from "lucide-react";
import { colors, tint } from "../../ui/colors";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { priorityItemLine, type StockPriorityItem } from "./stockPriority";
import { productLabel } from "../../domain/stockTexts";
import { formatQuantity } from "../../domain/money";

export interface StockPriorityPanelProps {
  items: readonly StockPriorityItem[];
  hidden: boolean;
  onHidden: (hidden: boolean) => void;
  hasSuggestions: boolean;
  onSuggestions: () => void;
  onPromotion: (product: Product) => void;
  onReplenish: (product: Product, qty: number) => void;
}

export function StockPriorityPanel({ items, hidden, onHidden, hasSuggestions, onSuggestions, onPromotion, onReplenish }: StockPriorityPanelProps) {
  if (hidden) {
    return (
      <div>
        <Button variant="ghost" onClick={() => onHidden(false)}>
          <Eye size={15} />
          Mostrar ações prioritárias
        </Button>
      </div>
    );
  }
  return (
    <section className="rounded-2xl p-5" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} data-testid="stock-priority">
      <div className="mb-3 flex flex-wrap items-start justify-between gap-2">
        <div>
          <div className="t-eyebrow">OPERAÇÃO PRIORITÁRIA</div>
          <h3 className="text-lg font-semibold" style={{ color: colors.cream }}>Ações que merecem atenção agora</h3>
        </div>
        <div className="flex items-center gap-2">
          <Button
            variant="ghost"
            disabled={!hasSuggestions}
            title={hasSuggestions ? undefined : "Ainda não há sugestões calculadas pelo histórico de vendas"}
            onClick={onSuggestions}
          >
            {hasSuggestions ? "Ver sugestões de compra" : "Sem sugestões no momento"}
          </Button>
          <button type="button" title="Ocultar ações prioritárias" aria-label="Ocultar ações prioritárias" className="rounded-lg p-2" style={{ color: colors.mutedSoft }} onClick={() => onHidden(true)}>
            <X size={16} />
          </button>
        </div>
      </div>
      {items.length === 0 ? (
        <div className="text-sm" style={{ color: colors.mutedSoft }}>Nenhuma reposição urgente. O estoque está em dia.</div>
      ) : (
        <div className="grid gap-2 md:grid-cols-2">
          {items.map((item) => {
            const line = priorityItemLine(item);
            return (
              <div key={item.product.id} data-priority={item.type} className="flex items-center justify-between gap-3 rounded-xl p-3" style={{ background: tint(line.color, 8), border: `1px solid ${tint(line.color, 30)}` }}>
                <div className="min-w-0">
                  <div className="truncate font-semibold" style={{ color: colors.cream }}>{productLabel(item.product)}</div>
                  <div className="text-xs" style={{ color: line.color }}>{line.text}</div>
                </div>
                {item.type === "vencendo" ? (
                  <Button variant="ghost" onClick={() => onPromotion(item.product)}>Criar promoção</Button>
                ) : (
                  <Button variant="ghost" onClick={() => onReplenish(item.product, item.qty)}>{`Repor ${formatQuantity(item.qty)} un`}</Button>
                )}
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
