// The combos tab: four figures, a search and one card per combo.
import { AlertTriangle, Gift, Package, Pencil, Plus, ShoppingBag, Trash2, TrendingUp, Trophy } from "lucide-react";
import { useMemo, useState } from "react";
import { colors, marginColor, tint } from "../../ui/colors";
import { countText, formatCurrency } from "../../domain/money";
import type { Combo, Product } from "../../domain/records";
import { mapFigure, type Figure } from "../../domain/figure";
import { HistoryPending, Shown } from "../../ui/HistoryPending";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { EmptyState } from "../../ui/EmptyState";
import { KpiCard } from "../../ui/KpiCard";
import { comboCost, comboDiscountPct, comboMarginPct, comboRegularPrice, combosSummary, shortItems, type ComboSales } from "../../domain/comboFigures";
import { SearchBox } from "../../ui/SearchBox";
import { productLabel } from "../../domain/stockTexts";

export interface CombosScreenProps {
  combos: readonly Combo[];
  productById: ReadonlyMap<string, Product>;
  /** Per combo, its sales and revenue over the whole history. */
  comboSales: Figure<ReadonlyMap<string, ComboSales>>;
  onNew: () => void;
  onEdit: (combo: Combo) => void;
  onDelete: (comboId: string) => void;
}

const salesText = (n: number) => countText(n, "venda", "vendas");
const noSales: ReadonlyMap<string, ComboSales> = new Map();

export function CombosScreen({ combos, productById, comboSales, onNew, onEdit, onDelete }: CombosScreenProps) {
  const [search, setSearch] = useState("");
  // The stock and discount figures read no sales: they show while the sales wait.
  const stock = useMemo(() => combosSummary(combos, productById, noSales), [combos, productById]);
  const summary = useMemo(() => mapFigure(comboSales, (sales) => combosSummary(combos, productById, sales)), [combos, productById, comboSales]);
  const wanted = search.trim().toLowerCase();
  const shown = wanted === "" ? combos : combos.filter((c) => (c.name ?? "").toLowerCase().includes(wanted));

  return (
    <div className="flex flex-col gap-5 p-6" data-testid="combos-screen">
      <div className="premium-page-header flex items-center justify-between gap-3">
        <div>
          <h2 style={{ color: colors.cream }}>Combos</h2>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>Kits com preço promocional pra vender junto</div>
        </div>
        <Button onClick={onNew}><Plus size={16} />Novo combo</Button>
      </div>

      {combos.length > 0 && (
        <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
          <KpiCard icon={Gift} label="Combos ativos" value={combos.length} sub={<Shown figure={summary}>{(sold) => `${salesText(sold.totalSales)} no total`}</Shown>} />
          <KpiCard icon={TrendingUp} label="Faturamento em combos" value={<Shown figure={summary}>{(sold) => formatCurrency(sold.totalRevenue)}</Shown>} tone="good" />
          <KpiCard
            icon={Trophy}
            label="Mais vendido"
            value={<Shown figure={summary}>{(sold) => (sold.bestSeller ? sold.bestSeller.combo.name : "—")}</Shown>}
            sub={<Shown figure={summary} pending={null}>{(sold) => (sold.bestSeller ? salesText(sold.bestSeller.count) : "sem vendas ainda")}</Shown>}
          />
          <KpiCard
            icon={AlertTriangle}
            label="Estoque insuficiente"
            value={stock.shortCombos}
            tone={stock.shortCombos > 0 ? "bad" : undefined}
            sub={stock.meanDiscount === null ? "sem desconto calculado" : `desconto médio: ${Math.round(stock.meanDiscount)}%`}
          />
        </div>
      )}

      <SearchBox placeholder="Buscar combo por nome..." value={search} onChange={setSearch} />

      {combos.length === 0 ? (
        <Card className="px-6 py-14 text-center">
          <div className="font-semibold" style={{ color: colors.cream }}>Nenhum combo criado ainda</div>
        </Card>
      ) : shown.length === 0 ? (
        <EmptyState
          icon={Package}
          title="Nenhum combo encontrado"
          subtitle="Ajuste os filtros ou crie um novo combo."
          action={<Button onClick={onNew}><Plus size={16} />Novo combo</Button>}
        />
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((combo) => (
            <ComboCard key={combo.id} combo={combo} productById={productById} sales={mapFigure(comboSales, (sales) => sales.get(combo.id))} onEdit={onEdit} onDelete={onDelete} />
          ))}
        </div>
      )}
    </div>
  );
}

function ComboCard({
  combo,
  productById,
  sales,
  onEdit,
  onDelete,
}: {
  combo: Combo;
  productById: ReadonlyMap<string, Product>;
  sales: Figure<ComboSales | undefined>;
  onEdit: (combo: Combo) => void;
  onDelete: (comboId: string) => void;
}) {
  const price = Number(combo.price) || 0;
  const regular = comboRegularPrice(combo, productById);
  const cost = comboCost(combo, productById);
  const discount = comboDiscountPct(regular, price);
  const margin = comboMarginPct(price, cost);
  const short = new Set(shortItems(combo, productById));

  return (
    <Card className="flex flex-col gap-3 p-4" >
      <div className="flex items-start justify-between gap-2" data-testid="combo-card">
        <div className="font-semibold" style={{ color: colors.cream }}>{combo.name}</div>
        <div className="flex gap-1">
          <button type="button" title="Editar" aria-label="Editar" onClick={() => onEdit(combo)}><Pencil size={15} color={colors.mutedSoft} /></button>
          <button type="button" title="Excluir" aria-label="Excluir" onClick={() => onDelete(combo.id)}><Trash2 size={15} color={colors.red} /></button>
        </div>
      </div>
      {short.size > 0 && (
        <div className="rounded-lg px-3 py-1.5 text-xs font-semibold" style={{ background: tint(colors.red, 14), color: colors.red }}>
          Estoque insuficiente pra montar
        </div>
      )}
      <ul className="flex flex-col gap-1 text-sm">
        {(combo.items ?? []).map((item, i) => {
          const product = productById.get(item.productId);
          return (
            <li key={`${item.productId}-${i}`} style={{ color: short.has(item) ? colors.red : colors.muted }}>
              {product ? `${item.qty}x ${productLabel(product)}` : `${item.qty}x Produto removido`}
            </li>
          );
        })}
      </ul>
      <div className="flex items-baseline gap-2">
        {regular > price && <span className="text-sm line-through" style={{ color: colors.mutedSoft }}>{formatCurrency(regular)}</span>}
        {regular <= price && <span className="text-sm" style={{ color: colors.mutedSoft }}>{formatCurrency(regular)}</span>}
        <span className="text-xl font-bold" style={{ color: colors.cream }}>{formatCurrency(price)}</span>
      </div>
      {discount > 0 && <div className="text-xs font-semibold" style={{ color: colors.sage }}>{`${Math.round(discount)}% de desconto`}</div>}
      <div className="flex gap-3 text-xs" style={{ color: colors.mutedSoft }}>
        <span>{`custo ${formatCurrency(cost)}`}</span>
        <span style={{ color: marginColor(margin) }}>{`margem ${Math.round(margin)}%`}</span>
      </div>
      <div className="flex items-center justify-between border-t pt-2 text-xs" style={{ borderColor: colors.borderSoft, color: colors.muted }}>
        <Shown figure={sales} pending={<span className="flex items-center gap-1"><ShoppingBag size={13} /><HistoryPending /></span>}>
          {(sold) => (
            <>
              <span className="flex items-center gap-1"><ShoppingBag size={13} />{sold && sold.count > 0 ? salesText(sold.count) : "Sem vendas ainda"}</span>
              {sold && sold.count > 0 && <span style={{ color: colors.sage }}>{formatCurrency(sold.revenue)}</span>}
            </>
          )}
        </Shown>
      </div>
    </Card>
  );
}
