// The product's packs: other ways of selling the same stock, each with its
// units, price, barcode and promotion.
import { Boxes, History, Trash2 } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import { quickPackSizes } from "../../../domain/pricing";
import { Button } from "../../../ui/Button";
import { numberIfFilled, twoDecimals } from "./formFigures";
import type { PackEntry } from "./formState";
import { packAdvice, packDefaultPrice, packDiscountBase, packDiscountPrice, packDiscounts, packPromoLine } from "./packFigures";
import type { ProductForm } from "./useProductForm";
import { FormInput, MoneyInput } from "./FormInput";

function lastChange(f: ProductForm, pack: PackEntry): string | null {
  const newest = f.packageHistory[pack.id]?.[0];
  if (!newest) return null;
  const price = newest.promo_price ?? newest.price ?? 0;
  return `Última alteração: ${new Date(newest.changed_at).toLocaleString("pt-BR")} · preço ${formatCurrency(price)}`;
}

function PackCard({ f, pack, position }: { f: ProductForm; pack: PackEntry; position: number }) {
  const units = numberIfFilled(pack.unitsPerPresentation, "whole") ?? 0;
  const advice = packAdvice(f.form, pack);
  const promo = packPromoLine(f.form, pack);
  const history = lastChange(f, pack);
  const base = packDiscountBase(f.form, pack);
  const change = (patch: Partial<PackEntry>) => f.setPack(pack.id, patch);
  return (
    <li className="rounded-xl p-3" style={{ background: colors.panel2, border: `1px solid ${colors.borderSoft}` }} data-pack={position}>
      <div className="mb-2 flex items-center gap-2">
        <Boxes size={16} color={colors.brass} />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>
            {pack.name.trim() || `Apresentação ${position}`}
          </div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${formatQuantity(units)} unidades físicas`}</div>
        </div>
        <button
          type="button"
          title="Remover apresentação"
          aria-label="Remover apresentação"
          onClick={() => f.removePack(pack.id)}
          className="rounded-full p-1.5"
        >
          <Trash2 size={15} color={colors.red} />
        </button>
      </div>
      <div className="grid gap-x-3 sm:grid-cols-2">
        <FormInput label="Nome" value={pack.name} placeholder="Fardo com 12" onValue={(typed) => change({ name: typed })} />
        <FormInput
          label="Unidades"
          value={pack.unitsPerPresentation}
          kind="whole"
          onValue={(typed) => change({ unitsPerPresentation: typed })}
        />
        <MoneyInput
          label={`Preço total do fardo (${formatCurrency(packDefaultPrice(f.form, pack))})`}
          value={pack.price}
          placeholder="Vazio = preço unitário × unidades"
          onValue={(typed) => change({ price: typed })}
        />
        <FormInput
          label="Código de barras"
          value={pack.barcode}
          placeholder="Opcional"
          onValue={(typed) => change({ barcode: typed })}
        />
      </div>
      <div className="mb-3 flex flex-wrap items-center gap-2 text-xs" style={{ color: colors.mutedSoft }}>
        <span>Sugerir desconto:</span>
        {packDiscounts.map((d) => (
          <button
            key={d.percent}
            type="button"
            disabled={!(base > 0)}
            onClick={() => change({ price: twoDecimals(packDiscountPrice(f.form, pack, d.percent)) })}
            className="rounded-full px-2.5 py-1 font-semibold disabled:cursor-not-allowed disabled:opacity-50"
            style={{ border: `1px solid ${colors.border}`, color: colors.cream, background: colors.panel }}
          >
            {d.label}
          </button>
        ))}
      </div>
      <div className="grid gap-x-3 sm:grid-cols-3">
        <MoneyInput
          label="Preço promocional (opcional)"
          value={pack.promoPrice}
          placeholder="Ex.: 69,90"
          onValue={(typed) => change({ promoPrice: typed })}
        />
        <FormInput label="Início" value={pack.promoStartsAt} type="date" onValue={(typed) => change({ promoStartsAt: typed })} />
        <FormInput label="Fim" value={pack.promoEndsAt} type="date" onValue={(typed) => change({ promoEndsAt: typed })} />
      </div>
      <p
        className="mb-2 rounded-lg px-2.5 py-1.5 text-xs"
        style={advice.warning ? { background: tint(colors.accent, 14), color: colors.accent } : { color: colors.muted }}
        data-testid="pack-advice"
      >
        {advice.text}
      </p>
      {promo && (
        <p className="mb-2 text-xs font-semibold" style={{ color: colors.sage }}>
          {promo}
        </p>
      )}
      <div className="flex flex-wrap items-center gap-2 text-xs" style={{ color: colors.mutedSoft }}>
        <button
          type="button"
          className="inline-flex items-center gap-1 font-semibold"
          style={{ color: colors.brass }}
          onClick={() => void f.loadPackageHistory(pack.id)}
        >
          <History size={13} />
          Ver histórico de preços
        </button>
        {history && <span>{history}</span>}
      </div>
    </li>
  );
}

export function PackEditor({ form: f }: { form: ProductForm }) {
  const packs = f.form.packages;
  return (
    <div data-testid="pack-editor">
      {packs.length === 0 ? (
        <div className="mb-3 rounded-xl p-3 text-sm" style={{ background: colors.panel2, color: colors.muted }}>
          <p className="font-semibold" style={{ color: colors.cream }}>Você também vende este produto fechado em caixa ou fardo?</p>
          <p className="mt-1 text-xs">Crie a opção de venda do pack. Ela usa o mesmo estoque do produto, sem duplicar cadastro.</p>
          <p className="mt-1 text-xs">Exemplo: ao vender 1 fardo com 12, o sistema desconta 12 unidades físicas.</p>
          <Button className="mt-3" onClick={() => f.addPack(12)}>Criar opção de venda</Button>
        </div>
      ) : (
        <ul className="mb-3 flex flex-col gap-3">
          {packs.map((pack, index) => (
            <PackCard key={pack.id} f={f} pack={pack} position={index + 1} />
          ))}
        </ul>
      )}
      <div className="flex flex-wrap gap-2">
        {quickPackSizes.map((n) => (
          <Button key={n} variant="ghost" onClick={() => f.addPack(n)}>{`${n} un`}</Button>
        ))}
        <Button variant="ghost" onClick={() => f.addPack(null)}>Personalizado</Button>
      </div>
    </div>
  );
}
