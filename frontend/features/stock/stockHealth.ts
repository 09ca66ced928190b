// The health panel's six cards; the losses wait for the older history.
import { colors, type ColorValue } from "../../ui/colors";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Product } from "../../domain/records";
import { mapFigure, whole, type Figure } from "../../domain/figure";
import type { RestockForecast } from "../../domain/derived/purchasing";
import type { LossTotals } from "../../domain/derived/stockIndicators";
import type { QuickFilterId, StockCounts } from "./stockCounts";
import { needsRestock, qtyOf } from "./stockProductFigures";
import { plural } from "../../domain/stockTexts";

export interface HealthCard {
  label: string;
  value: Figure<string>;
  subtitle: Figure<string>;
  color: ColorValue;
  /** The quick filter a click opens; none for the cards that only inform. */
  filter?: QuickFilterId;
}

const alarm = (n: number) => (n > 0 ? colors.red : colors.sage);

export function healthCards(
  products: readonly Product[],
  counts: StockCounts,
  expiringCount: number,
  forecast: ReadonlyMap<string, RestockForecast>,
  losses: Figure<LossTotals>,
): HealthCard[] {
  const atRisk = products.filter(needsRestock).length;
  const idle = products.filter((p) => qtyOf(p) > 0 && !forecast.get(p.id)?.daily).length;
  const n = products.length;
  const shown = (label: string, value: string, subtitle: string, color: ColorValue, filter?: QuickFilterId): HealthCard => ({
    label,
    value: whole(value),
    subtitle: whole(subtitle),
    color,
    ...(filter ? { filter } : {}),
  });
  return [
    shown("Capital no estoque", formatCurrency(counts.totalCost), `${n} produto${plural(n)} ativo${plural(n)}`, colors.brass),
    shown("Risco de ruptura", formatCount(atRisk), "zerados ou abaixo do mínimo", alarm(atRisk), "baixo"),
    shown("Próximos do vencimento", formatCount(expiringCount), "produtos em até 30 dias", alarm(expiringCount), "vencendo"),
    shown("Margem baixa", formatCount(counts.lowMargin.length), "abaixo de 25%", alarm(counts.lowMargin.length), "margem_baixa"),
    shown("Sem giro recente", formatCount(idle), "com saldo e sem venda em 14 dias", idle > 0 ? colors.brass : colors.sage),
    {
      label: "Perdas registradas",
      value: mapFigure(losses, (l) => formatCurrency(l.total)),
      subtitle: mapFigure(losses, (l) => `${formatCount(l.count)} lançamento${plural(l.count)}`),
      color: !losses.whole ? colors.mutedSoft : losses.value.total > 0 ? colors.red : colors.sage,
    },
  ];
}
