// The general period report as a spreadsheet: packs sold, summary, takings by
// payment method, best sellers and every sale line.
import type { Customer, Movement, Product } from "./records";
import { csvBlankLine, csvMoney, csvOneDecimal, csvRow } from "./csv";
import { docDateTime } from "./labels";
import { productLabel } from "./stockTexts";

type Lookup<V> = ReadonlyMap<string, V> | Readonly<Record<string, V>>;

const lookup = <V,>(table: Lookup<V> | null | undefined, key: string): V | undefined =>
  !table ? undefined : table instanceof Map ? table.get(key) : (table as Record<string, V>)[key];
const entries = <V,>(table: Lookup<V>): [string, V][] =>
  table instanceof Map ? [...table.entries()] : Object.entries(table as Record<string, V>);

export interface ReportStats {
  receita: number;
  cmv: number;
  totalDespesas: number;
  lucroLiquido: number;
  margem: number;
}

export interface ReportCsvOptions {
  periodLabel: string;
  stats: ReportStats;
  paymentTotals: Lookup<number>;
  /** Method id → label, in the order the report lists them. */
  paymentLabels: Lookup<string>;
  topProducts: readonly { productId: string; qty: number; value: number }[];
  productById: ReadonlyMap<string, Product>;
  /** The period's sale lines, newest first. */
  salesDetail: readonly Movement[];
  customerById: ReadonlyMap<string, Pick<Customer, "name">>;
  paymentsBySale: Lookup<readonly { method: string }[]>;
}

/** Brand and name joined by a blank, untrimmed; "Produto removido" for an unknown product. */
function reportProductLabel(productById: ReadonlyMap<string, Product>, id: string | null): string {
  const product = id ? productById.get(id) : undefined;
  return product ? productLabel(product, { untrimmed: true }) : "Produto removido";
}

export function buildReportCsv(options: ReportCsvOptions): string {
  const { stats, productById, salesDetail } = options;
  let text = csvRow(["Relatório Quintavo", options.periodLabel]) + csvBlankLine;

  const groups = new Map<string, { productId: string | null; name: string; packs: number; units: number; value: number }>();
  for (const line of salesDetail) {
    if (!line.presentationName) continue;
    const key = JSON.stringify([line.productId, line.presentationName, line.unitsPerPresentation]);
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { productId: line.productId, name: line.presentationName, packs: 0, units: 0, value: 0 }));
    group.packs += Number(line.presentationQty) || 0;
    group.units += Number(line.qty) || 0;
    group.value += Number(line.value) || 0;
  }
  text += csvRow(["Vendas por apresentação"]);
  text += csvRow(["Produto-base", "Apresentação", "Fardos/packs vendidos", "Unidades físicas", "Faturamento"]);
  for (const g of [...groups.values()].sort((a, b) => b.value - a.value)) {
    text += csvRow([reportProductLabel(productById, g.productId), g.name, g.packs, g.units, csvMoney(g.value)]);
  }
  text += csvBlankLine;

  text += csvRow(["Resumo"]);
  text += csvRow(["Faturamento", csvMoney(stats.receita)]);
  text += csvRow(["CMV", csvMoney(stats.cmv)]);
  text += csvRow(["Despesas", csvMoney(stats.totalDespesas)]);
  text += csvRow(["Lucro líquido", csvMoney(stats.lucroLiquido)]);
  text += csvRow(["Margem (%)", csvOneDecimal(stats.margem)]);
  text += csvBlankLine;

  text += csvRow(["Vendas por forma de pagamento"]);
  for (const [method, label] of entries(options.paymentLabels)) {
    const amount = lookup(options.paymentTotals, method);
    if (amount) text += csvRow([label, csvMoney(amount)]);
  }
  text += csvBlankLine;

  text += csvRow(["Produtos mais vendidos"]);
  text += csvRow(["Produto", "Quantidade", "Valor"]);
  for (const row of options.topProducts) {
    text += csvRow([reportProductLabel(productById, row.productId), row.qty, csvMoney(row.value)]);
  }
  text += csvBlankLine;

  text += csvRow(["Detalhamento das vendas"]);
  text += csvRow(["Data", "Produto", "Apresentação", "Apresentações vendidas", "Unidades físicas", "Valor", "Forma de pagamento", "Cliente"]);
  for (const line of salesDetail) {
    const payments = lookup(options.paymentsBySale, line.saleId || line.id) ?? [];
    const methods = payments.length
      ? payments.map((p) => lookup(options.paymentLabels, p.method) ?? "outro").join(" + ")
      : "Não informado";
    const customer = line.customerId ? options.customerById.get(line.customerId)?.name ?? "" : "";
    text += csvRow([
      docDateTime(line.date),
      reportProductLabel(productById, line.productId),
      line.presentationName || "Unidade",
      line.presentationQty ?? line.qty,
      line.qty,
      csvMoney(line.value),
      methods,
      customer,
    ]);
  }
  return text;
}
