// "Ações de hoje": the day's priorities, in a fixed order.
import type { Figure } from "../../../domain/figure";
import type { Bill, CancelledSale, Product } from "../../../domain/records";
import { countText, formatCurrency } from "../../../domain/money";
import { goalPace } from "./goalPace";

export type TodayActionTarget = "stock" | "bills" | "sales" | "goal";

export interface TodayAction {
  id: string;
  title: string;
  description: string;
  link: string;
  tone: "bad" | "neutral";
  target: TodayActionTarget;
}

export interface TodayActionInputs {
  lowStock: readonly Product[];
  billsDueSoon: readonly Bill[];
  cancelledSalesInPeriod: Figure<readonly CancelledSale[]>;
  /** This month's sales goal (0 without one). */
  goal: number;
  /** This month's revenue so far. */
  monthRevenue: Figure<number>;
  now: number;
}

export interface TodayActions {
  actions: TodayAction[];
  /** True while a rule's figure waits for the older history: the list may not be all. */
  waiting: boolean;
}

export function todayActions({ lowStock, billsDueSoon, cancelledSalesInPeriod, goal, monthRevenue, now }: TodayActionInputs): TodayActions {
  const actions: TodayAction[] = [];
  if (lowStock.length > 0) {
    actions.push({
      id: "stock",
      title: countText(lowStock.length, "produto com estoque baixo", "produtos com estoque baixo"),
      description: "Confira e programe a reposição.",
      link: "Ver estoque",
      tone: "bad",
      target: "stock",
    });
  }
  if (billsDueSoon.length > 0) {
    actions.push({
      id: "bills",
      title: countText(billsDueSoon.length, "conta vencendo em breve", "contas vencendo em breve"),
      description: "Evite atrasos e multas.",
      link: "Ver contas",
      tone: "bad",
      target: "bills",
    });
  }
  let waiting = !cancelledSalesInPeriod.whole;
  const cancelled = cancelledSalesInPeriod.whole ? cancelledSalesInPeriod.value : [];
  if (cancelled.length > 0) {
    const total = cancelled.reduce((sum, sale) => sum + sale.total, 0);
    actions.push({
      id: "cancelled",
      title: countText(cancelled.length, "venda cancelada", "vendas canceladas"),
      description: `${formatCurrency(total)} devolvidos ao estoque.`,
      link: "Ver vendas",
      tone: "bad",
      target: "sales",
    });
  }
  if (!(goal > 0)) {
    actions.push({
      id: "goal",
      title: "Defina uma meta para este mês",
      description: "Acompanhe o ritmo de faturamento.",
      link: "Definir meta",
      tone: "neutral",
      target: "goal",
    });
  } else if (!monthRevenue.whole) {
    waiting = true;
  } else {
    const pace = goalPace(goal, monthRevenue.value, now);
    if (monthRevenue.value < pace.pace) {
      actions.push({
        id: "goal",
        title: "Meta abaixo do ritmo esperado",
        description: `${formatCurrency(pace.behind)} abaixo do ritmo de hoje.`,
        link: "Ver meta",
        tone: "bad",
        target: "goal",
      });
    }
  }
  return { actions, waiting };
}
