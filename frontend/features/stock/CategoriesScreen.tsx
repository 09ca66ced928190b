// The categories tab: four figures, the categories as cards or as a list.
import { FolderOpen, LayoutGrid, List, Pencil, Plus, Trash2 } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import { CategoryIcon } from "../../ui/icons";
import type { Category, Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { catalogueShareText, categoryFigures, matchingCategories, readCategoriesView, writeCategoriesView, type CategoriesView } from "./categoryFigures";
import { SearchBox } from "../../ui/SearchBox";

export interface CategoriesScreenProps {
  categories: readonly Category[];
  products: readonly Product[];
  onNew: () => void;
  onEdit: (category: Category) => void;
  onDelete: (categoryId: string) => void;
  onViewProducts: (categoryId: string) => void;
}

const productsText = (n: number) => `${n} ${n === 1 ? "produto" : "produtos"}`;

export function CategoriesScreen({ categories, products, onNew, onEdit, onDelete, onViewProducts }: CategoriesScreenProps) {
  const [view, setView] = useState<CategoriesView>(() => readCategoriesView(window.localStorage));
  const [search, setSearch] = useState("");
  const figures = useMemo(() => categoryFigures(categories, products), [categories, products]);
  const shown = matchingCategories(categories, search);
  const choose = (next: CategoriesView) => {
    setView(next);
    writeCategoriesView(window.localStorage, next);
  };
  const countOf = (c: Category) => figures.countById.get(c.id) ?? 0;
  const viewButton = (mode: CategoriesView, title: string, Icon: typeof List) => (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={view === mode}
      onClick={() => choose(mode)}
      className="rounded-lg p-2"
      style={{ background: view === mode ? colors.brass : colors.panel2, color: view === mode ? colors.onBrass : colors.muted }}
    >
      <Icon size={16} />
    </button>
  );
  const actions = (c: Category) => (
    <div className="flex gap-1">
      <button type="button" title="Editar categoria" aria-label="Editar categoria" onClick={(e) => { e.stopPropagation(); onEdit(c); }}>
        <Pencil size={15} color={colors.mutedSoft} />
      </button>
      <button type="button" title="Excluir categoria" aria-label="Excluir categoria" onClick={(e) => { e.stopPropagation(); onDelete(c.id); }}>
        <Trash2 size={15} color={colors.red} />
      </button>
    </div>
  );
  const figure = (label: string, value: ReactNode, extra?: ReactNode) => (
    <Card className="p-4">
      <div className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>{label}</div>
      <div className="mt-1 flex items-center gap-2 text-2xl font-bold" style={{ color: colors.cream }}>{value}</div>
      {extra}
    </Card>
  );

  return (
    <div className="flex flex-col gap-5 p-6" data-testid="categories-screen">
      <div className="premium-page-header flex items-center justify-between gap-3">
        <div>
          <div className="t-eyebrow">ORGANIZAÇÃO DO CATÁLOGO</div>
          <h2 style={{ color: colors.cream }}>Categorias</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>
            Organize produtos, acompanhe a distribuição do estoque e encontre grupos rapidamente.
          </div>
        </div>
        <div className="flex items-center gap-2">
          {viewButton("cards", "Ver em cards", LayoutGrid)}
          {viewButton("lista", "Ver em lista", List)}
          <Button onClick={onNew}><Plus size={16} />Nova categoria</Button>
        </div>
      </div>

      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        {figure("Categorias cadastradas", categories.length)}
        {figure("Produtos organizados", products.length)}
        {figure("Categorias em uso", figures.inUse)}
        {figure(
          "Maior categoria",
          figures.top ? <><CategoryIcon name={figures.top.category.icon} size={20} color={figures.top.category.color} />{figures.top.count}</> : 0,
          <div className="text-xs" style={{ color: colors.muted }}>{figures.top ? figures.top.category.name : "Sem destaque"}</div>,
        )}
      </div>

      <div className="flex items-center gap-3">
        <SearchBox placeholder="Buscar categoria..." value={search} onChange={setSearch} />
        <span className="text-sm" style={{ color: colors.mutedSoft }}>{`${shown.length} ${shown.length === 1 ? "resultado" : "resultados"}`}</span>
      </div>

      {view === "cards" ? (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3" data-testid="categories-cards">
          {shown.map((c) => (
            <Card key={c.id} className="relative cursor-pointer overflow-hidden p-4" onClick={() => onViewProducts(c.id)}>
              <div className="absolute left-0 right-0 top-0" style={{ height: 4, background: c.color }} />
              <div className="flex items-start justify-between">
                <div className="flex items-center justify-center rounded-xl" style={{ width: 44, height: 44, background: tint(c.color, 18) }}>
                  <CategoryIcon name={c.icon} size={22} color={c.color} />
                </div>
                {actions(c)}
              </div>
              <div className="mt-3 font-semibold" style={{ color: colors.cream }}>{c.name}</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>{catalogueShareText(countOf(c), products.length)}</div>
              <div className="mt-3 flex items-center justify-between text-sm" style={{ color: colors.muted }}>
                <span>{productsText(countOf(c))}</span>
                <span className="flex items-center gap-1" style={{ color: colors.brass }}><FolderOpen size={14} />Ver produtos</span>
              </div>
            </Card>
          ))}
        </div>
      ) : (
        <Card className="overflow-hidden" >
          <ul data-testid="categories-list">
            {shown.map((c) => (
              <li
                key={c.id}
                className="flex cursor-pointer items-center gap-3 border-b px-4 py-3"
                style={{ borderColor: colors.borderSoft }}
                onClick={() => onViewProducts(c.id)}
              >
                <CategoryIcon name={c.icon} size={18} color={c.color} />
                <span className="flex-1 font-semibold" style={{ color: colors.cream }}>{c.name}</span>
                <span className="text-sm" style={{ color: colors.muted }}>{productsText(countOf(c))}</span>
                {actions(c)}
              </li>
            ))}
          </ul>
        </Card>
      )}
    </div>
  );
}
