// The register's shortcut buttons: quick access to products, packs, and combos.
import { ChevronDown, ChevronUp, Package, Sparkles, Zap } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import type { Combo } from "../../../domain/records";
import { effectiveUnitPrice, presentationPrice } from "../../../domain/pricing";
import type { SaleProduct } from "./cartLines";
import type { ProductPackage } from "../../../domain/records";
import { productLabel } from "../../../domain/stockTexts";

function GridButton({ disabled, onClick, title, price, note }: { disabled: boolean; onClick: () => void; title: string; price: number; note: string }) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="flex min-w-0 flex-col items-start gap-0.5 rounded-xl px-3 py-2.5 text-left disabled:cursor-not-allowed disabled:opacity-45"
      style={{ background: colors.panel2, border: `1px solid ${colors.border}` }}
    >
      <span className="w-full truncate text-xs font-semibold uppercase" style={{ color: colors.cream }}>
        {title}
      </span>
      <span className="text-sm font-bold" style={{ color: colors.sage }}>
        {formatCurrency(price)}
      </span>
      <span className="text-[11px]" style={{ color: colors.mutedSoft }}>
        {note}
      </span>
    </button>
  );
}

function GridSection({ icon, title, children, right }: { icon: ReactNode; title: ReactNode; children?: ReactNode; right?: ReactNode }) {
  return (
    <div>
      <div className="mb-2 flex items-center gap-2 text-xs font-bold uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
        {icon}
        <span className="flex-1">{title}</span>
        {right}
      </div>
      {children}
    </div>
  );
}


export function QuickAccessGrid({
  open,
  onToggle,
  products,
  availableOf,
  onAdd,
}: {
  open: boolean;
  onToggle: () => void;
  products: readonly SaleProduct[];
  availableOf: (productId: string) => number;
  onAdd: (productId: string) => void;
}) {
  return (
    <GridSection
      icon={<Zap size={13} color={colors.brass} />}
      title="Acesso rápido"
      right={
        <button type="button" className="inline-flex items-center gap-1 normal-case" style={{ color: colors.brass }} onClick={onToggle} aria-expanded={open}>
          {open ? "Ocultar produtos" : "Ver produtos"}
          {open ? <ChevronUp size={13} /> : <ChevronDown size={13} />}
        </button>
      }
    >
      {open ? (
        <div className="grid grid-cols-2 gap-2 lg:grid-cols-4">
          {products.map((p) => {
            const left = availableOf(p.id);
            const none = left <= 1e-9;
            return (
              <GridButton
                key={p.id}
                disabled={none}
                onClick={() => onAdd(p.id)}
                title={productLabel(p)}
                price={effectiveUnitPrice(p)}
                note={none ? "No carrinho" : `${formatQuantity(left)} ${p.unit}`}
              />
            );
          })}
        </div>
      ) : null}
    </GridSection>
  );
}

export function PackGrid({
  entries,
  availableOf,
  onAdd,
}: {
  entries: readonly { product: SaleProduct; pack: ProductPackage }[];
  availableOf: (productId: string) => number;
  onAdd: (product: SaleProduct, pack: ProductPackage) => void;
}) {
  if (entries.length === 0) return null;
  return (
    <GridSection icon={<Package size={13} color={colors.brass} />} title="Fardos e packs">
      <div className="grid grid-cols-2 gap-2 lg:grid-cols-4">
        {entries.map(({ product, pack }) => {
          const n = Math.floor((availableOf(product.id) + 1e-9) / (Number(pack.unitsPerPresentation) || 1));
          return (
            <GridButton
              key={pack.id}
              disabled={n <= 0}
              onClick={() => onAdd(product, pack)}
              title={`${productLabel(product)} · ${pack.name}`}
              price={presentationPrice(product, pack)}
              note={`${n}${n === 1 ? " disponível" : " disponíveis"}`}
            />
          );
        })}
      </div>
    </GridSection>
  );
}

export function ComboButtons({ combos, onAdd }: { combos: readonly Combo[]; onAdd: (combo: Combo) => void }) {
  if (combos.length === 0) return null;
  return (
    <GridSection icon={<Sparkles size={13} color={colors.brass} />} title="Combos">
      <div className="flex flex-wrap gap-2">
        {combos.map((combo) => (
          <button
            key={combo.id}
            type="button"
            className="rounded-full px-3 py-1.5 text-xs font-semibold"
            style={{ background: tint(colors.wine, 16), border: `1px solid ${colors.border}`, color: colors.cream }}
            onClick={() => onAdd(combo)}
          >
            {combo.name}
            {" · "}
            {formatCurrency(combo.price)}
          </button>
        ))}
      </div>
    </GridSection>
  );
}
