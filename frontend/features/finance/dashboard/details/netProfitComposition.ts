// The net profit's composition, row by row, from the period's profit and loss.
import type { PeriodStats } from "../../../../domain/derived/stats";

export interface CompositionRow {
  label: string;
  value: number;
  bold?: boolean;
  /** The closing row, drawn on a band of its sign's colour. */
  result?: boolean;
}

export function netProfitComposition(stats: Pick<PeriodStats, "receita" | "cmv" | "lucroBruto" | "totalDespesas" | "totalPerdas" | "lucroLiquido">): CompositionRow[] {
  return [
    { label: "Faturamento", value: stats.receita },
    { label: "CMV (custo das vendas)", value: -stats.cmv },
    { label: "Lucro bruto", value: stats.lucroBruto, bold: true },
    { label: "Despesas", value: -stats.totalDespesas },
    { label: "Perdas de estoque", value: -stats.totalPerdas },
    { label: "Lucro líquido", value: stats.lucroLiquido, bold: true, result: true },
  ];
}
