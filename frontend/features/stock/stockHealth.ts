// The health panel's six cards, and the figures read once over all movements
// (losses, the newest entries and adjustments).
import { colors, type ColorValue } from "../../ui/colors";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Movement, Product } from "../../domain/records";
import type { RestockForecast } from "../../domain/derived/purchasing";
import type { QuickFilterId, StockCounts } from "./stockCounts";
import { needsRestock, qtyOf } from "./stockProductFigures";
import { plural } from "../../domain/stockTexts";

export interface MovementDigest {
  lossTotal: number;
  lossCount: number;
  /** The 40 newest entries. */
  entries: Movement[];
  /** The 20 newest adjustments. */
  adjustments: Movement[];
}

/** One pass over the movements, newest first. */
export function movementDigest(movements: readonly Movement[]): MovementDigest {
  const digest: MovementDigest = { lossTotal: 0, lossCount: 0, entries: [], adjustments: [] };
  for (const m of movements) {
    if (m.type === "perda" || m.type === "loss") {
      digest.lossTotal += Math.abs(Number(m.value) || 0);
      digest.lossCount += 1;
    } else if (m.type === "entrada" && digest.entries.length < 40) digest.entries.push(m);
    else if (m.type === "ajuste" && digest.adjustments.length < 20) digest.adjustments.push(m);
  }
  return digest;
}

export interface HealthCard {
  label: string;
  value: string;
  subtitle: string;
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
  digest: Pick<MovementDigest, "lossTotal" | "lossCount">,
): HealthCard[] {
  const atRisk = products.filter(needsRestock).length;
  const idle = products.filter((p) => qtyOf(p) > 0 && !forecast.get(p.id)?.daily).length;
  const n = products.length;
  return [
    { label: "Capital no estoque", value: formatCurrency(counts.totalCost), subtitle: `${n} produto${plural(n)} ativo${plural(n)}`, color: colors.brass },
    { label: "Risco de ruptura", value: formatCount(atRisk), subtitle: "zerados ou abaixo do mínimo", color: alarm(atRisk), filter: "baixo" },
    { label: "Próximos do vencimento", value: formatCount(expiringCount), subtitle: "produtos em até 30 dias", color: alarm(expiringCount), filter: "vencendo" },
    { label: "Margem baixa", value: formatCount(counts.lowMargin.length), subtitle: "abaixo de 25%", color: alarm(counts.lowMargin.length), filter: "margem_baixa" },
    { label: "Sem giro recente", value: formatCount(idle), subtitle: "com saldo e sem venda em 14 dias", color: idle > 0 ? colors.brass : colors.sage },
    {
      label: "Perdas registradas",
      value: formatCurrency(digest.lossTotal),
      subtitle: `${formatCount(digest.lossCount)} lançamento${plural(digest.lossCount)}`,
      color: digest.lossTotal > 0 ? colors.red : colors.sage,
    },
  ];
}
