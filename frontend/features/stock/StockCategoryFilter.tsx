// The category drop-down of the products section: "Todas as categorias", then
// the unit categories and the pack ones, each by display name.
import { ChevronDown } from "lucide-react";
import { useCallback, useMemo, useRef, useState } from "react";
import { colors } from "../../ui/colors";
import { CategoryIcon } from "../../ui/icons";
import type { Category } from "../../domain/records";
import { categoryDisplayName, packCategoryIds } from "../../domain/pricing";
import { usePressOutside } from "../../ui/usePressOutside";

const byName = new Intl.Collator("pt-BR", { sensitivity: "base" });

/** The two groups, each sorted ignoring case and accents; an empty group is left out. */
export function categoryGroups(categories: readonly Category[]): { title: string; categories: Category[] }[] {
  const sorted = [...categories].sort((a, b) => byName.compare(categoryDisplayName(a), categoryDisplayName(b)));
  return [
    { title: "UNIDADES", categories: sorted.filter((c) => !packCategoryIds.includes(c.id)) },
    { title: "FARDOS", categories: sorted.filter((c) => packCategoryIds.includes(c.id)) },
  ].filter((g) => g.categories.length > 0);
}

export function StockCategoryFilter({
  categories,
  categoryById,
  catFilter,
  setCatFilter,
}: {
  categories: readonly Category[];
  categoryById: ReadonlyMap<string, Category>;
  catFilter: string;
  setCatFilter: (id: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(root, open, close);
  const groups = useMemo(() => categoryGroups(categories), [categories]);
  const chosen = catFilter === "all" ? undefined : categoryById.get(catFilter);
  const choose = (id: string) => {
    setCatFilter(id);
    setOpen(false);
  };
  const entry = (id: string, label: string, category?: Category) => (
    <button
      key={id}
      type="button"
      role="option"
      aria-selected={catFilter === id}
      className="flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-left text-sm"
      style={{ color: catFilter === id ? colors.brass : colors.cream }}
      onClick={() => choose(id)}
    >
      {category ? <CategoryIcon name={category.icon} size={14} color={category.color} /> : null}
      {label}
    </button>
  );
  return (
    <div ref={root} className="relative">
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        className="inline-flex items-center gap-2 rounded-xl px-3 py-2 text-sm"
        style={{ background: colors.panel2, color: colors.cream, border: `1px solid ${colors.border}` }}
        onClick={() => setOpen((o) => !o)}
      >
        {chosen ? <CategoryIcon name={chosen.icon} size={14} color={chosen.color} /> : null}
        {chosen ? categoryDisplayName(chosen) : "Todas as categorias"}
        <ChevronDown size={14} />
      </button>
      {open ? (
        <div
          role="listbox"
          aria-label="Categorias"
          className="absolute left-0 z-30 mt-1 overflow-y-auto rounded-xl p-1 shadow-lg"
          style={{ width: 250, maxHeight: 380, background: colors.panel, border: `1px solid ${colors.border}` }}
        >
          {entry("all", "Todas as categorias")}
          {groups.map((g) => (
            <div key={g.title}>
              <div className="px-3 pb-1 pt-2 text-[11px] font-semibold" style={{ color: colors.mutedSoft }}>{g.title}</div>
              {g.categories.map((c) => entry(c.id, categoryDisplayName(c), c))}
            </div>
          ))}
        </div>
      ) : null}
    </div>
  );
}
