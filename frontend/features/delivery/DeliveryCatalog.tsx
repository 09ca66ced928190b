// "Produtos": what the storefront would show of the stock, with its filters and counts.
import { Boxes } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { formatCount, formatCurrency, formatQuantity } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Card } from "../../ui/Card";
import { Input } from "../../ui/Input";
import { catalogFilters, catalogStats, catalogStockText, filterCatalog, type CatalogFilter } from "./catalogFilters";
import { DeliverySectionTitle, DeliveryStat } from "./DeliveryParts";
import { ToggleButton } from "../../ui/ToggleButton";
import { productLabel } from "../../domain/stockTexts";

export function DeliveryCatalog({ products, onManageStock }: { products: readonly Product[]; onManageStock: () => void }) {
  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState<CatalogFilter>("all");
  const kept = useMemo(() => filterCatalog(products, filter, search), [products, filter, search]);
  const stats = useMemo(() => catalogStats(products), [products]);
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-catalog">
      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar produto por nome ou marca..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        {catalogFilters.map(([id, label]) => <ToggleButton key={id} active={filter === id} onClick={() => setFilter(id)}>{label}</ToggleButton>)}
      </div>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(11rem, 1fr))" }}>
        <DeliveryStat label="Produtos publicados" value={formatCount(stats.published)} />
        <DeliveryStat label="Com packs" value={formatCount(stats.withPacks)} />
        <DeliveryStat label="Estoque baixo" value={formatCount(stats.low)} />
        <DeliveryStat label="Indisponíveis" value={formatCount(stats.unavailable)} />
      </div>
      <Card className="p-4">
        <DeliverySectionTitle title={`${kept.length}${kept.length === 1 ? " produto no catálogo" : " produtos no catálogo"}`} action="Abrir estoque" onClick={onManageStock} />
        {kept.length === 0 ? (
          <div className="py-6 text-center">
            <div className="font-semibold" style={{ color: colors.cream }}>Nenhum produto encontrado</div>
            <div className="text-sm" style={{ color: colors.mutedSoft }}>Tente outro nome ou escolha “Todos”.</div>
          </div>
        ) : null}
        {kept.map((p) => {
          const packs = p.packages?.length ?? 0;
          const qty = Number(p.qty) || 0;
          return (
            <div key={p.id} className="flex items-center gap-3 py-2">
              {p.photo ? <img src={p.photo} alt="" loading="lazy" className="h-10 w-10 rounded-lg object-cover" /> : <Boxes size={28} color={colors.mutedSoft} />}
              <div className="min-w-0 flex-1">
                <div className="truncate font-semibold" style={{ color: colors.cream }}>{productLabel(p)}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{packs > 0 ? `${packs} pack(s) + unidade` : "Venda unitária"} · {catalogStockText(p)}</div>
              </div>
              <strong style={{ color: colors.cream }}>{formatCurrency(p.price)}</strong>
              <span className="text-sm" style={{ color: qty > 0 ? colors.muted : colors.red }}>{qty > 0 ? `${formatQuantity(qty)} un` : "Esgotado"}</span>
            </div>
          );
        })}
      </Card>
    </div>
  );
}
