// Choosing a product by search: the picker, how it is sold (unit or a pack), the quantity and "Adicionar".
import { Minus, Plus } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";
import { fieldText, formatCurrency, formatPercent, readNumber } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import { Button } from "../../../ui/Button";
import { NumberInput } from "../../../ui/NumberInput";
import { ProductPicker } from "../../../ui/ProductPicker";
import { effectiveUnitPrice, presentationPrice, presentationSavings } from "../../../domain/pricing";
import { activePacks } from "./cartLines";

export interface ProductChooserProps {
  products: readonly Product[];
  product: Product | null;
  packId: string | null;
  quantityText: string;
  /** The largest quantity of the selection the stock allows. */
  limit: number;
  /** Units of the product not in the cart yet. */
  available: number;
  onSelect: (productId: string) => void;
  onEnterItem: (product: Product) => void;
  onChoosePack: (packId: string | null) => void;
  onQuantity: (text: string) => void;
  onAdd: () => void;
}

/** A quantity as the field shows it, with the pt-BR decimal comma. */
const quantityText = (n: number) => fieldText(n, "quantity");

function Choice({ chosen, onClick, children }: { chosen: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      className="rounded-xl px-3 py-2 text-left text-sm font-semibold"
      style={{
        background: chosen ? tint(colors.brass, 16) : colors.panel2,
        border: `1px solid ${chosen ? colors.brass : colors.border}`,
        color: colors.cream,
      }}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

export function ProductChooser(props: ProductChooserProps) {
  const { product, packId, limit, available } = props;
  const packs = activePacks(product);
  const pack = packs.find((p) => p.id === packId) ?? null;
  const quantity = readNumber(props.quantityText, "quantity") ?? 0;
  const selected = product !== null;
  const plusCap = limit > 0 ? limit : 1;
  const savings = product && pack ? presentationSavings(product, pack) : null;
  const units = Number(pack?.unitsPerPresentation) || 1;

  return (
    <div className="space-y-3">
      <div data-sale-field="picker">
        <div className="mb-1.5 text-xs font-semibold uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
          Buscar produto
        </div>
        <ProductPicker large products={props.products} value={product?.id ?? null} onChange={props.onSelect} onEnterItem={props.onEnterItem} />
        <div className="mt-1 text-[11px]" style={{ color: colors.mutedSoft }}>
          Digite o nome, marca ou parte do produto
        </div>
      </div>

      {product && packs.length > 0 ? (
        <div>
          <div className="mb-1.5 text-xs font-semibold" style={{ color: colors.cream }}>
            Como deseja vender?
          </div>
          <div className="flex flex-wrap gap-2">
            <Choice chosen={pack === null} onClick={() => props.onChoosePack(null)}>
              {"Unidade · "}
              {formatCurrency(effectiveUnitPrice(product))}
            </Choice>
            {packs.map((p) => (
              <Choice key={p.id} chosen={p.id === packId} onClick={() => props.onChoosePack(p.id)}>
                {p.name}
                {" · "}
                {formatCurrency(presentationPrice(product, p))}
              </Choice>
            ))}
          </div>
          {savings ? (
            <div className="mt-1.5 text-xs" style={{ color: savings.savings > 0 ? colors.sage : colors.mutedSoft }}>
              {savings.savings > 0
                ? `Você economiza ${formatCurrency(savings.savings)} (${formatPercent(savings.percentage, 1)}) em relação a ${units} unidades avulsas.`
                : `Mesmo valor de ${units} unidades avulsas: ${formatCurrency(savings.standardPrice)}.`}
            </div>
          ) : null}
        </div>
      ) : null}

      <div>
        <label htmlFor="sale-quantity" className="mb-1.5 block text-xs font-semibold uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
          Quantidade
        </label>
        <div className="flex items-start gap-1">
          <button
            type="button"
            aria-label="Menos"
            className="inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-xl"
            style={{ border: `1px solid ${colors.border}`, color: colors.cream }}
            onClick={() => props.onQuantity(quantityText(Math.max(1, quantity - 1)))}
          >
            <Minus size={14} />
          </button>
          {/* The refusal runs on under the buttons beside the narrow field. */}
          <div className="w-[72px] shrink-0 [&>span]:whitespace-nowrap">
            <NumberInput kind="quantity" id="sale-quantity" data-sale-field="quantity" className="text-center" value={props.quantityText} onChange={(e) => props.onQuantity(e.target.value)} />
          </div>
          <button
            type="button"
            aria-label="Mais"
            className="inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-xl disabled:cursor-not-allowed disabled:opacity-40"
            style={{ border: `1px solid ${colors.border}`, color: colors.cream }}
            disabled={!selected || quantity >= plusCap}
            onClick={() => props.onQuantity(quantityText(Math.min(plusCap, quantity + 1)))}
          >
            <Plus size={14} />
          </button>
          <Button className="ml-1 h-10" disabled={!selected || quantity <= 0 || quantity > limit} onClick={props.onAdd}>
            <Plus size={15} /> Adicionar
          </Button>
        </div>
      </div>
      {selected && quantity > limit ? (
        <div className="text-xs font-semibold" style={{ color: colors.red }}>
          Quantidade maior que o estoque disponível
        </div>
      ) : null}
      {selected && pack === null && packs.some((p) => Number(p.unitsPerPresentation) > available - quantity) ? (
        <div className="text-xs" style={{ color: colors.brass }}>
          A venda destas unidades deixará saldo menor que um dos packs configurados.
        </div>
      ) : null}
    </div>
  );
}
