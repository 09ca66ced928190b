// The cart's rows: each plain line with its quantity buttons, each dose as one row.
import { Minus, Plus, ShoppingBag, Trash2 } from "lucide-react";
import { memo } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import { canIncreaseLine, type Cart, type CartRow, type ProductIndex } from "./cartLines";

export interface CartPanelProps {
  rows: readonly CartRow[];
  cart: Cart;
  productById: ProductIndex;
  subtotal: number;
  onChangeLine: (index: number, delta: number) => void;
  onRemoveLine: (index: number) => void;
  onRemoveDose: (groupId: string) => void;
}

const iconButton = "inline-flex h-7 w-7 items-center justify-center rounded-lg disabled:cursor-not-allowed disabled:opacity-40";

function LineRow({ row, cart, productById, onChangeLine, onRemoveLine }: { row: Extract<CartRow, { kind: "line" }> } & Omit<CartPanelProps, "rows" | "subtotal" | "onRemoveDose">) {
  const { line, product } = row;
  const packLine = line.presentationId !== undefined;
  const what = packLine ? `${line.presentationName ?? ""} (${line.unitsPerPresentation ?? 1} un)` : product.unit;
  return (
    <li className="flex items-center gap-3 px-4 py-3" style={{ borderTop: `1px solid ${colors.borderSoft}` }} data-testid="cart-row">
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>
          {`${product.brand} ${product.name}`.trim()}
          {packLine ? ` · ${line.presentationName ?? ""}` : ""}
        </div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>
          {what}
          {" × "}
          {formatCurrency(row.unitPrice)}
          {line.comboName ? (
            <span className="ml-2 rounded-full px-2 py-0.5 text-[10px] font-bold" style={{ background: tint(colors.wine, 18), color: colors.cream }}>
              {line.comboName}
            </span>
          ) : null}
        </div>
      </div>
      <div className="flex items-center gap-1">
        <button type="button" className={iconButton} style={{ border: `1px solid ${colors.border}`, color: colors.cream }} aria-label="Diminuir" onClick={() => onChangeLine(row.index, -1)}>
          <Minus size={13} />
        </button>
        <span className="w-9 text-center text-sm font-bold tabular-nums" style={{ color: colors.cream }}>
          {formatQuantity(line.qty)}
        </span>
        <button
          type="button"
          className={iconButton}
          style={{ border: `1px solid ${colors.border}`, color: colors.cream }}
          aria-label="Aumentar"
          disabled={!canIncreaseLine(cart, productById, row.index)}
          onClick={() => onChangeLine(row.index, +1)}
        >
          <Plus size={13} />
        </button>
      </div>
      <div className="w-24 text-right text-sm font-bold tabular-nums" style={{ color: colors.cream }}>
        {formatCurrency(row.value)}
      </div>
      <button type="button" className={iconButton} style={{ color: colors.red }} aria-label="Remover" onClick={() => onRemoveLine(row.index)}>
        <Trash2 size={14} />
      </button>
    </li>
  );
}

export const CartPanel = memo(function CartPanel(props: CartPanelProps) {
  const { rows, subtotal, onRemoveDose } = props;
  return (
    <section className="overflow-hidden rounded-[19px]" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} aria-label="Carrinho">
      <div className="flex items-center justify-between px-4 py-3">
        <span className="text-sm font-bold" style={{ color: colors.cream }}>
          Carrinho
        </span>
        <span className="text-sm font-bold tabular-nums" style={{ color: colors.brass }}>
          {formatCurrency(subtotal)}
        </span>
      </div>
      {rows.length === 0 ? (
        <div className="flex flex-col items-center gap-2 px-6 py-10 text-center" style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
          <ShoppingBag size={28} color={colors.mutedSoft} />
          <div className="text-sm font-semibold" style={{ color: colors.cream }}>
            Nenhum item adicionado ainda
          </div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>
            Busque um produto ou escaneie o código de barras
          </div>
        </div>
      ) : (
        <ul>
          {rows.map((row) =>
            row.kind === "line" ? (
              <LineRow key={row.key} row={row} {...props} />
            ) : (
              <li key={row.key} className="flex items-center gap-3 px-4 py-3" style={{ borderTop: `1px solid ${colors.borderSoft}` }} data-testid="cart-row">
                <div className="min-w-0 flex-1 text-sm font-semibold" style={{ color: colors.cream }}>
                  {row.label}
                </div>
                <div className="w-24 text-right text-sm font-bold tabular-nums" style={{ color: colors.cream }}>
                  {formatCurrency(row.value)}
                </div>
                <button type="button" className={iconButton} style={{ color: colors.red }} aria-label="Remover" onClick={() => onRemoveDose(row.groupId)}>
                  <Trash2 size={14} />
                </button>
              </li>
            ),
          )}
        </ul>
      )}
    </section>
  );
});
