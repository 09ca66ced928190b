// The stock's files: the spreadsheet export, the price import from it, and
// reading an NF-e before its review.
import { amountsRefusal } from "../../domain/bounds";
import { setProductPrices } from "../../data/catalog";
import { categoryById as byCategory, productById as byProduct } from "../../domain/derived/lookups";
import { parseNfeXml, pickNfeXmlFile } from "../../host/nfeXml";
import { importProductPricesCsv, type ProductPrices } from "../../host/priceImport";
import { buildProductCsv, saveProductCsv } from "./productCsv";
import type { Product } from "../../domain/records";
import { errorText } from "../../host/errors";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, pluralS, refusedWith } from "./commit";
import { createGuard } from "./guard";

export const stockExportFailedText = "Não foi possível exportar a planilha de estoque";
export const stockImportUnreadableText = "Não foi possível ler essa planilha. Salve-a como CSV UTF-8 e tente de novo.";
export const nfeUnreadableText = "Não foi possível ler esse XML";
export const stockFileName = "estoque-quintavo.csv";

/** "{n} produto{s} atualizado{s} a partir da planilha", and the lines passed over. */
export function stockImportText(updated: number, skipped: number): string {
  const text = `${updated} produto${pluralS(updated)} atualizado${pluralS(updated)} a partir da planilha`;
  return skipped > 0 ? `${text} · ${skipped} linha${pluralS(skipped)} ignorada${pluralS(skipped)}` : text;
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
      const known = byProduct(root.store.get().products);
      // The last line of an id is the one that stays.
      const prices = new Map<string, { cost: number; price: number }>();
      for (const row of file.rows) if (known.has(row.id)) prices.set(row.id, { cost: row.cost, price: row.price });
      if (refusedWith(root, amountsRefusal([...prices.values()].flatMap((p) => [p.cost, p.price])))) return;
      await commitOrFail(root, async (tx) => {
        for (const [id, { cost, price }] of prices) await setProductPrices(id, cost, price, tx);
      });
      root.store.set((s) => ({
        products: s.products.map((p) => (prices.has(p.id) ? { ...p, ...prices.get(p.id)! } : p)),
      }));
      root.notify(stockImportText(prices.size, file.skipped));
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
