// The sale prices for 30 … 70 % of margin on the cost, and the profit per unit.
import { colors, tint } from "../../../ui/colors";
import { formatCurrency } from "../../../domain/money";
import { marginChips, twoDecimals } from "./formFigures";
import type { ProductForm } from "./useProductForm";

export function MarginChips({ form: f }: { form: ProductForm }) {
  const chips = marginChips(f.form);
  if (chips.length === 0 && f.profit === null) return null;
  return (
    <div className="mb-3" data-testid="margin-chips">
      {chips.length > 0 && (
        <div className="mb-2 flex flex-wrap gap-2">
          {chips.map((chip) => (
            <button
              key={chip.margin}
              type="button"
              title={`Preço de venda ${formatCurrency(chip.price)}`}
              aria-pressed={chip.selected}
              onClick={() => f.set("price", twoDecimals(chip.price))}
              className="flex flex-col items-center rounded-xl px-3 py-1.5 text-xs font-semibold"
              style={{
                border: `1px solid ${chip.selected ? colors.brass : colors.border}`,
                background: chip.selected ? tint(colors.brass, 16) : colors.panel2,
                color: chip.selected ? colors.brass : colors.cream,
              }}
            >
              <span>{`${chip.margin}%`}</span>
              <span style={{ color: colors.mutedSoft, fontWeight: 500 }}>{formatCurrency(chip.price)}</span>
            </button>
          ))}
        </div>
      )}
      {f.profit !== null && (
        <p className="text-xs font-semibold" style={{ color: f.profit >= 0 ? colors.sage : colors.red }}>
          {`Lucro por unidade ${formatCurrency(f.profit)}`}
        </p>
      )}
    </div>
  );
}
