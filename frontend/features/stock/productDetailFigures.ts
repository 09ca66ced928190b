// The product detail's summary and its list of recent movements.
import type { Movement, Product } from "../../domain/records";
import type { RestockForecast } from "../../domain/derived/purchasing";
import { marginPct, qtyOf } from "./stockProductFigures";
import { movementTypeLabel } from "./movementTypeLabels";
import { unitOf } from "../../domain/stockTexts";
import { instantDay } from "./panelTexts";
import { formatQuantity } from "../../domain/money";

export interface DetailSummary {
  stock: string;
  invested: number;
  /** One decimal; 0 when the price is not above 0. */
  margin: number;
  coverage: string;
}

export function detailSummary(product: Product, forecast: RestockForecast | undefined): DetailSummary {
  const days = forecast?.daysUntilEmpty;
  return {
    stock: `${formatQuantity(qtyOf(product))} ${unitOf(product)}`,
    invested: qtyOf(product) * (Number(product.cost) || 0),
    margin: Math.round(marginPct(product) * 10) / 10,
    coverage: days === null || days === undefined ? "Sem histórico" : `${Math.max(0, Math.ceil(days))} dias`,
  };
}

export interface MovementLine {
  id: string;
  type: string;
  description: string;
  qty: string;
  date: string;
}

/** The product's newest movements as the detail lists them. */
export function detailMovements(movements: readonly Movement[]): MovementLine[] {
  return movements.map((m) => {
    const qty = Number(m.qty);
    return {
      id: m.id,
      type: movementTypeLabel(m.type),
      description: m.description?.trim() || "Movimentação de estoque",
      qty: qty > 0 ? `${formatQuantity(qty)} un` : "—",
      date: instantDay(m.date),
    };
  });
}
