// The detailed sales spreadsheet: one row per item of every sale.
import type { Customer, Product } from "../../../domain/records";
import { csvBlankLine, csvMoney, csvRow } from "../../../domain/csv";
import {
  docCustomerLabel,
  docDateTime,
  docPaymentsLabel,
  docProductLabel,
  docQuantityLabel,
  docSaleNumber,
  docSeller,
  type DocSale,
} from "../../../domain/labels";

export interface SalesDetailCsvOptions {
  sales: readonly DocSale[];
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Pick<Customer, "name">>;
  periodLabel: string;
  filtersLabel?: string | null;
}

export function buildSalesDetailCsv(options: SalesDetailCsvOptions): string {
  const { sales, productById, customerById } = options;
  const revenue = sales.reduce((sum, sale) => sum + (Number(sale.total) || 0), 0);
  let text =
    csvRow(["Relatório detalhado de vendas", options.periodLabel]) +
    csvRow(["Filtros aplicados", options.filtersLabel || "Nenhum"]) +
    csvRow(["Quantidade de vendas", sales.length]) +
    csvRow(["Faturamento", csvMoney(revenue)]) +
    csvBlankLine +
    csvRow(["Data", "Venda", "Cliente", "Vendedor", "Produto", "Apresentação/quantidade", "Valor do item", "Total da venda", "Pagamento"]);
  for (const sale of sales) {
    for (const item of sale.items) {
      const product = item.productId ? productById.get(item.productId) : undefined;
      text += csvRow([
        docDateTime(sale.date),
        `#${docSaleNumber(sale)}`,
        docCustomerLabel(sale, customerById),
        docSeller(sale) ?? "Sem operador",
        docProductLabel(product),
        docQuantityLabel(item, product),
        csvMoney(item.value),
        csvMoney(sale.total),
        docPaymentsLabel(sale),
      ]);
    }
  }
  return text;
}
