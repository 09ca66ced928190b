// The texts of a product card and of the detailed row that go beyond a field:
// outlook, risk tag, last purchase, lots, last movement and the stock block.
import type { Badge } from "../../ui/badges";
import { colors, type ColorValue } from "../../ui/colors";
import { formatDateOnly } from "../../domain/dates";
import { formatCount, formatCurrency, formatQuantity, oneDecimal } from "../../domain/money";
import type { Lot, Movement, Product } from "../../domain/records";
import type { LastPurchase } from "../../domain/derived/stockIndicators";
import { mapFigure, whole, type Figure } from "../../domain/figure";
import type { RestockForecast, Turnover } from "../../domain/derived/purchasing";
import { LOT_TOLERANCE } from "../../domain/constants";
import { docDate } from "../../domain/labels";
import { movementTypeLabel } from "./movementTypeLabels";
import { needsRestock, qtyOf, sellsBelowCost } from "./stockProductFigures";
import { plural } from "../../domain/stockTexts";

export function outlookText(forecast: RestockForecast | undefined, turnover: Turnover | undefined): string {
  if (forecast && forecast.daysUntilEmpty !== null && forecast.daysUntilEmpty !== undefined) {
    return `previsão: ~${Math.max(0, Math.ceil(forecast.daysUntilEmpty))} dias até zerar`;
  }
  if (turnover && turnover.daysToSellOne !== null) return `giro: ~${oneDecimal(turnover.daysToSellOne)}d/un`;
  return "sem vendas recentes";
}

/** The first risk that applies: price below cost, expiry, restock, running out this week. */
export function riskTag(
  p: Product,
  badge: Badge | null,
  forecast: RestockForecast | undefined,
): { text: string; color: ColorValue | string } | null {
  if (sellsBelowCost(p)) return { text: "Preço abaixo do custo", color: colors.red };
  if (badge) return { text: badge.level === "30d" ? "Validade: programe promoção" : `Validade: ${badge.label}`, color: badge.color };
  if (needsRestock(p)) return { text: "Reposição necessária", color: colors.red };
  const days = forecast?.daysUntilEmpty;
  if (days !== null && days !== undefined && days <= 7) return { text: "Pode zerar nesta semana", color: colors.brass };
  return null;
}

/** The lots with something left. */
export const openLots = (lots: readonly Lot[] | undefined): Lot[] => (lots ?? []).filter((lot) => lot.qtyRemaining > LOT_TOLERANCE);

/** Open lots, earliest expiry first; lots without expiry last, ties by the older receipt. */
export function lotsByExpiry(lots: readonly Lot[]): Lot[] {
  return [...lots].sort((a, b) => {
    if (a.expiryDate !== b.expiryDate) {
      if (!a.expiryDate) return 1;
      if (!b.expiryDate) return -1;
      return a.expiryDate < b.expiryDate ? -1 : 1;
    }
    return a.receivedAt < b.receivedAt ? -1 : a.receivedAt > b.receivedAt ? 1 : 0;
  });
}

/**
 * "Última compra": supplier, day and "<qty> un · custo <cost>"; null for "Nenhuma entrada registrada ainda.".
 * The newest open lot answers at once; the last entry waits with its figure.
 */
export function lastPurchaseLines(
  p: Product,
  lots: readonly Lot[] | undefined,
  purchase: Figure<LastPurchase | undefined>,
): Figure<{ supplier: string; date: string; detail: string } | null> {
  const supplierOr = (s: string | null | undefined) => s || p.supplier || "Fornecedor não informado";
  let newest: Lot | null = null;
  for (const lot of openLots(lots)) if (!newest || lot.receivedAt > newest.receivedAt) newest = lot;
  if (newest) {
    return whole({
      supplier: supplierOr(newest.supplier),
      date: docDate(newest.receivedAt),
      detail: `${formatQuantity(newest.qtyReceived)} un · custo ${formatCurrency(newest.cost)}`,
    });
  }
  return mapFigure(purchase, (entry) =>
    entry ? { supplier: supplierOr(entry.supplier), date: docDate(entry.date), detail: `${formatQuantity(entry.qty)} un · custo ${formatCurrency(entry.cost)}` } : null,
  );
}

/** "<n> lote(s) ativo(s) · próxima validade <day>" or "… · sem validade informada"; null without open lots. */
export function lotsLine(lots: readonly Lot[] | undefined): string | null {
  const open = openLots(lots);
  if (!open.length) return null;
  const n = open.length;
  const first = lotsByExpiry(open)[0];
  const next = first.expiryDate ? ` · próxima validade ${formatDateOnly(first.expiryDate)}` : " · sem validade informada";
  return `${formatCount(n)} lote${plural(n)} ativo${plural(n)}${next}`;
}

export const lastMovementLabel = "Última movimentação";

export function lastMovementLine(movement: Figure<Movement | undefined>): Figure<string | null> {
  return mapFigure(movement, (m) => (m ? `${lastMovementLabel}: ${movementTypeLabel(m.type)} · ${docDate(m.date)}` : null));
}

/** The detailed view's physical stock: its text, whether it alarms, and the note under it. */
export function physicalStock(p: Product, turnover: Turnover | undefined): { text: string; alarm: boolean; note: string } {
  const qty = qtyOf(p);
  const unit = p.unit || "un";
  const isUn = unit === "un";
  const fractional = isUn && !Number.isInteger(qty);
  const text = isUn ? `${formatQuantity(qty)} un` : `${formatQuantity(p.qty)} ${unit}`;
  const note = fractional
    ? "saldo fracionado: conferir inventário"
    : needsRestock(p)
      ? "reposição necessária"
      : turnover && turnover.qty30d > 0
        ? `${formatCount(turnover.qty30d)} un vendidos em 30 dias`
        : "sem giro recente";
  return { text, alarm: fractional || needsRestock(p), note };
}
