import { Package, Search } from "lucide-react";
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { colors } from "./colors";
import { formatCurrency, formatQuantity } from "../domain/money";
import type { Product } from "../domain/records";
import { blurInput, focusInput, inputStyle } from "./kitStyles";
import { useLayer } from "./useLayer";
import { usePressOutside } from "./usePressOutside";
import { productSearch } from "../domain/search";

const listMinWidth = 320;
const listMargin = 8;

export type PickerProduct = Pick<Product, "id" | "name" | "brand" | "qty" | "unit" | "price" | "photo">;

/** The rows the list shows for `search` (every word in "<brand> <name>"), in catalogue order, at most 8 (12 when large). */
export function pickerMatches<P extends Pick<Product, "name" | "brand">>(products: readonly P[], search: string, large = false): P[] {
  return products.filter(productSearch(search)).slice(0, large ? 12 : 8);
}

/** The stock line of a row. */
export function stockText(product: Pick<Product, "qty" | "unit">): string {
  return product.qty > 0 ? `${formatQuantity(product.qty)} ${product.unit} em estoque` : "Sem estoque";
}

export interface ProductPickerProps<P extends PickerProduct> {
  products: readonly P[];
  value: string | null | undefined;
  onChange: (productId: string) => void;
  onEnterItem?: (product: P) => void;
  large?: boolean;
}

/** A search box that chooses one product. */
export function ProductPicker<P extends PickerProduct>({ products, value, onChange, onEnterItem, large = false }: ProductPickerProps<P>) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const root = useRef<HTMLDivElement>(null);
  const rows = useMemo(() => pickerMatches(products, search, large), [products, search, large]);
  const chosen = products.find((p) => p.id === value);

  const close = useCallback(() => setOpen(false), []);
  usePressOutside(root, open, close);
  // The open list is a layer of its own: Escape closes it and nothing under it.
  useLayer({ open, onEscape: close, alone: true });

  // The list is at least 320 px wide; when that would cross the window's right edge it opens leftwards.
  const [leftwards, setLeftwards] = useState(false);
  useLayoutEffect(() => {
    if (!open || !root.current) return;
    const box = root.current.getBoundingClientRect();
    setLeftwards(box.left + Math.max(box.width, listMinWidth) > window.innerWidth - listMargin);
  }, [open]);

  const choose = (product: P) => {
    onChange(product.id);
    setSearch("");
    setOpen(false);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter" || !open || rows.length === 0) return;
    e.preventDefault();
    const first = rows[0];
    choose(first);
    onEnterItem?.(first);
  };

  const boxStyle: CSSProperties = large
    ? { ...inputStyle, fontSize: 16, paddingTop: 16, paddingBottom: 16, minHeight: 58, borderRadius: 14, fontWeight: 650 }
    : { ...inputStyle, fontSize: 14, paddingTop: 8, paddingBottom: 8, borderRadius: 6 };

  return (
    <div ref={root} className="relative">
      <Search size={14} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2" style={{ color: colors.mutedSoft }} />
      <input
        className="w-full pl-9 pr-3 outline-none"
        style={boxStyle}
        placeholder="Buscar produto por nome ou marca..."
        value={open ? search : chosen ? `${chosen.brand} ${chosen.name}` : ""}
        onFocus={(e) => {
          focusInput(e);
          setSearch("");
          setOpen(true);
        }}
        onBlur={blurInput}
        onChange={(e) => {
          setSearch(e.target.value);
          setOpen(true);
        }}
        onKeyDown={onKeyDown}
      />
      {open ? (
        <div
          role="listbox"
          className={`absolute z-10 mt-2 overflow-y-auto rounded-xl ${leftwards ? "right-0" : "left-0"}`}
          style={{
            width: "100%",
            minWidth: listMinWidth,
            maxWidth: `calc(100vw - ${2 * listMargin}px)`,
            background: colors.panel2,
            border: `1px solid ${colors.border}`,
            maxHeight: large ? 320 : 224,
            boxShadow: large ? "0 22px 42px -24px rgba(0,0,0,.65)" : undefined,
          }}
        >
          {rows.length === 0 ? (
            <div className="px-3 py-3 text-sm" style={{ color: colors.mutedSoft }}>
              Nenhum produto encontrado
            </div>
          ) : (
            rows.map((p, i) => (
              <button
                key={p.id}
                type="button"
                role="option"
                aria-selected={p.id === value}
                className="product-picker-row flex w-full items-center gap-3 px-3 py-2 text-left"
                style={large && i > 0 ? { borderTop: `1px solid ${colors.borderSoft}` } : undefined}
                onClick={() => choose(p)}
              >
                <span
                  className="flex shrink-0 items-center justify-center overflow-hidden rounded-lg"
                  style={{ width: 34, height: 34, background: colors.panel }}
                >
                  {p.photo ? (
                    <img src={p.photo} alt="" className="h-full w-full object-cover" />
                  ) : (
                    <Package size={16} color={colors.mutedSoft} />
                  )}
                </span>
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm font-semibold uppercase" style={{ color: colors.cream }}>
                    {p.brand} {p.name}
                  </span>
                  <span className="block text-[11px]" style={{ color: p.qty > 0 ? colors.mutedSoft : colors.red }}>
                    {stockText(p)}
                  </span>
                </span>
                <span className="shrink-0 text-sm font-bold" style={{ color: colors.sage }}>
                  {formatCurrency(p.price)}
                </span>
              </button>
            ))
          )}
        </div>
      ) : null}
    </div>
  );
}
