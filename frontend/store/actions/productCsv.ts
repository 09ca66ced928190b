// The stock spreadsheet: one line per product, nine columns.
import { saveCsvFile } from "../../host/files";
import type { Category, Product } from "../../domain/records";
import { csvMoney, csvOneDecimal, csvRow } from "../../domain/csv";

export const productCsvHeader = [
  "id", "marca", "nome", "categoria", "estoque_unidades", "apresentacoes", "custo_unitario", "venda_unidade", "margem_%",
] as const;

/** "<name>:<units>un@<price>", price "auto" when the pack has none. */
function packsCell(product: Product): string {
  return (product.packages ?? [])
    .filter((pack) => pack.active)
    .map((pack) => `${pack.name}:${pack.unitsPerPresentation}un@${pack.price == null ? "auto" : csvMoney(pack.price)}`)
    .join(" | ");
}

/** The spreadsheet text, without the byte-order mark. */
export function buildProductCsv(products: readonly Product[], categoryById: ReadonlyMap<string, Category>): string {
  let text = csvRow(productCsvHeader);
  for (const p of products) {
    const price = Number(p.price) || 0;
    const cost = Number(p.cost) || 0;
    text += csvRow([
      p.id,
      p.brand,
      p.name,
      categoryById.get(p.categoryId)?.name ?? "",
      p.qty,
      packsCell(p),
      csvMoney(cost),
      csvMoney(price),
      price > 0 ? csvOneDecimal(((price - cost) / price) * 100) : "0",
    ]);
  }
  return text;
}

/** The save dialog, then the file with its byte-order mark; the path, or null when cancelled. */
export function saveProductCsv(text: string, defaultName: string): Promise<string | null> {
  return saveCsvFile(text, defaultName);
}
