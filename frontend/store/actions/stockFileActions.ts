// The stock's files: the spreadsheet export, the price import from it, and
// reading an NF-e before its review.
import { amountsRefusal } from "../../domain/bounds";
import { setProductPrices } from "../../data/catalog";
import { categoryById as byCategory } from "../../domain/derived/lookups";
import { parseNfeXml, pickNfeXmlFile } from "../../host/nfeXml";
import { importProductPricesCsv, type IgnoredLine, type ProductPriceRow, type ProductPrices } from "../../host/priceImport";
import { buildProductCsv, saveProductCsv } from "./productCsv";
import type { Product } from "../../domain/records";
import { errorText } from "../../host/errors";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, pluralS, refusedWith } from "./commit";
import { createGuard } from "./guard";

export const stockExportFailedText = "Não foi possível exportar a planilha de estoque";
export const stockImportUnreadableText = "Não foi possível ler essa planilha.";
export const nfeUnreadableText = "Não foi possível ler esse XML";
export const stockFileName = "estoque-quintavo.csv";

export const unknownIdReason = "id desconhecido";
/** How many ignored lines the notice names. */
const NAMED_LINES = 5;

/**
 * "{n} produto{s} atualizado{s} a partir da planilha", then the lines passed
 * over, the first five named: " · 2 linhas ignoradas (linha 7: id desconhecido; linha 9: custo inválido)".
 */
export function stockImportText(updated: number, ignored: readonly IgnoredLine[]): string {
  const text = `${updated} produto${pluralS(updated)} atualizado${pluralS(updated)} a partir da planilha`;
  const n = ignored.length;
  if (n === 0) return text;
  const named = ignored.slice(0, NAMED_LINES).map((l) => `linha ${l.line}: ${l.reason}`);
  if (n > NAMED_LINES) named.push(`e mais ${n - NAMED_LINES}`);
  return `${text} · ${n} linha${pluralS(n)} ignorada${pluralS(n)} (${named.join("; ")})`;
}

export function stockFileActions(root: ActionRoot) {
  const guard = createGuard();

  async function exportStock(products: readonly Product[]): Promise<void> {
    if (!root.requirePermission("stock")) return;
    await guard.run("export", undefined, async () => {
      const text = buildProductCsv(products ?? [], byCategory(root.store.get().categories));
      try {
        if (await saveProductCsv(text, stockFileName)) root.notify("Planilha de estoque exportada");
      } catch (failure) {
        root.failed(failure, stockExportFailedText);
      }
    });
  }

  async function importStock(): Promise<void> {
    if (!root.requirePermission("stock")) return;
    await guard.run("import", undefined, async () => {
      let file: ProductPrices | null;
      try {
        file = await importProductPricesCsv();
      } catch (failure) {
        root.failed(failure, stockImportUnreadableText);
        return;
      }
      if (!file) return;
      // The last line of an id is the one that stays.
      const prices = new Map<string, ProductPriceRow>();
      for (const row of file.rows) {
        prices.delete(row.id);
        prices.set(row.id, row);
      }
      if (refusedWith(root, amountsRefusal([...prices.values()].flatMap((p) => [p.cost, p.price])))) return;
      // The stored catalogue decides which ids are known, with what another window wrote.
      const unknown = await commitOrFail(root, async (tx) => {
        const ids: string[] = [];
        for (const row of prices.values()) if (!(await setProductPrices(row.id, row.cost, row.price, tx))) ids.push(row.id);
        return ids;
      });
      const unknownLines = unknown.map((id): IgnoredLine => ({ line: prices.get(id)!.line, reason: unknownIdReason }));
      for (const id of unknown) prices.delete(id);
      root.store.set((s) => ({
        products: s.products.map((p) => {
          const row = prices.get(p.id);
          return row ? { ...p, cost: row.cost, price: row.price } : p;
        }),
      }));
      const ignored = [...file.ignored, ...unknownLines].sort((a, b) => a.line - b.line);
      root.notify(stockImportText(prices.size, ignored));
    });
  }

  async function importNfe(): Promise<void> {
    await guard.run("nfe", undefined, async () => {
      let text: string | null;
      try {
        text = await pickNfeXmlFile();
      } catch (failure) {
        root.failed(failure, nfeUnreadableText);
        return;
      }
      if (text === null) return;
      try {
        root.frame.openDialog("nfeImport", parseNfeXml(text));
      } catch (failure) {
        root.failed(failure, errorText(failure, nfeUnreadableText));
      }
    });
  }

  return { exportStock, importStock, importNfe };
}
