// Changes the stock screen applies to several selected products at once.
import { amountsRefusal } from "../../domain/bounds";
import { nowIso } from "../../domain/convert";
import {
  addProductQtyInCents,
  insertPriceHistory,
  setProductArchived,
  setProductCategory,
  setProductMinStock,
  readProductPrices,
  setProductPrices,
  setProductSupplier,
} from "../../data/catalog";
import { alignLotsToQuantity } from "../../data/lots";
import { formatCount, plainCents } from "../../domain/money";
import type { Lot, Product } from "../../domain/records";
import { productById } from "../../domain/derived/lookups";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, pluralS, Refusal, REFUSED } from "./commit";
import { createGuard } from "./guard";
import { stockPatch } from "./storedStock";
import { syncSuppliers } from "./syncSuppliers";

export const invalidNumberText = "Informe um número válido.";

/** The selection's products known in memory, each once, in the given order. */
function knownProducts(root: ActionRoot, ids: readonly string[]): Product[] {
  const known = productById(root.store.get().products);
  return [...new Set(ids)].flatMap((id) => known.get(id) ?? []);
}

function patchProducts(root: ActionRoot, changes: ReadonlyMap<string, Partial<Product>>): void {
  root.store.set((s) => ({ products: s.products.map((p) => (changes.has(p.id) ? { ...p, ...changes.get(p.id) } : p)) }));
}

export function bulkProductActions(root: ActionRoot) {
  const guard = createGuard();

  /** The number given, or the error notice and null. */
  function finite(value: unknown): number | null {
    const n = Number(value);
    if (value === null || value === "" || !Number.isFinite(n)) {
      root.notify(invalidNumberText, "error");
      return null;
    }
    return n;
  }

  async function bulkAdjustPrice(productIds: readonly string[], amount: number, mode: "pct" | "fixed" = "pct"): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const value = finite(amount);
    if (value === null) return;
    const move = (x: number) => Math.max(0, plainCents(mode === "fixed" ? x + value : x * (1 + value / 100)));
    const products = knownProducts(root, productIds);
    await guard.run("price", undefined, async () => {
      // Each price moves once from what is stored: one another window changed is adjusted from its new value.
      const changes = await commitOrRefuse(root, async (tx) => {
        const stored = await readProductPrices(products.map((p) => p.id), tx);
        const moved = new Map(
          products.flatMap((p) => {
            const read = stored.get(p.id);
            return read ? [[p.id, { cost: move(read.cost), price: move(read.price) }] as const] : [];
          }),
        );
        const refusal = amountsRefusal([...moved.values()].flatMap((c) => [c.cost, c.price]));
        if (refusal) throw new Refusal(refusal);
        for (const [id, { cost, price }] of moved) {
          await setProductPrices(id, cost, price, tx);
          await insertPriceHistory({ productId: id, cost, price, source: "ajuste em lote" }, tx);
        }
        return moved;
      });
      if (changes === REFUSED) return;
      patchProducts(root, changes);
      const n = changes.size;
      await root.audit("preco", `Reajuste aplicado em ${n} produto${pluralS(n)}`);
      root.notify(`${formatCount(n)} produto${pluralS(n)} reajustado${pluralS(n)}`);
    });
  }

  async function bulkAdjustQty(productIds: readonly string[], delta: number): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const value = finite(delta);
    if (value === null) return;
    const products = knownProducts(root, productIds);
    await guard.run("quantity", undefined, async () => {
      const written = await commitOrFail(root, async (tx) => {
        const quantities = new Map<string, number>();
        const lots = new Map<string, Lot[]>();
        for (const p of products) {
          const qty = await addProductQtyInCents(p.id, value, tx);
          if (qty === null) continue;
          quantities.set(p.id, qty);
          lots.set(p.id, await alignLotsToQuantity(p.id, qty, { cost: p.cost, supplier: p.supplier, note: "Ajuste de quantidade em lote" }, tx));
        }
        return { quantities, lots };
      });
      root.store.set((s) => stockPatch(s, written.quantities, written.lots));
      const n = written.quantities.size;
      root.notify(`Quantidade ajustada em ${formatCount(n)} produto${pluralS(n)}`);
    });
  }

  async function bulkSetCategory(productIds: readonly string[], categoryId: string): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const ids = [...new Set(productIds)];
    await guard.run("category", undefined, async () => {
      await commitOrFail(root, async (tx) => {
        for (const id of ids) await setProductCategory(id, categoryId, tx);
      });
      patchProducts(root, new Map(ids.map((id) => [id, { categoryId }])));
      root.notify(`Categoria alterada em ${formatCount(ids.length)} produto${pluralS(ids.length)}`);
    });
  }

  async function bulkSetSupplier(productIds: readonly string[], supplierName: string): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const supplier = String(supplierName ?? "").trim() || null;
    const products = knownProducts(root, productIds);
    await guard.run("supplier", undefined, async () => {
      await commitOrFail(root, async (tx) => {
        for (const p of products) await setProductSupplier(p.id, supplier, tx);
      });
      patchProducts(root, new Map(products.map((p) => [p.id, { supplier }])));
      if (supplier) await syncSuppliers(root, [supplier]);
      const n = products.length;
      await root.audit("fornecedor", `Fornecedor alterado em ${n} produto${pluralS(n)}`);
      root.notify(`Fornecedor atualizado em ${formatCount(n)} produto${pluralS(n)}`);
    });
  }

  async function bulkSetMinStock(productIds: readonly string[], minStock: number): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const value = finite(minStock);
    if (value === null) return;
    const products = knownProducts(root, productIds);
    await guard.run("minStock", undefined, async () => {
      await commitOrFail(root, async (tx) => {
        for (const p of products) await setProductMinStock(p.id, value, tx);
      });
      patchProducts(root, new Map(products.map((p) => [p.id, { minStock: value }])));
      const n = products.length;
      await root.audit("alerta_estoque", `Alerta mínimo definido em ${n} produto${pluralS(n)}`);
      root.notify(`Alerta de estoque atualizado em ${formatCount(n)} produto${pluralS(n)}`);
    });
  }

  async function bulkArchiveProducts(productIds: readonly string[]): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const ids = [...new Set(productIds)];
    await guard.run("archive", undefined, async () => {
      const archivedAt = nowIso();
      await commitOrFail(root, async (tx) => {
        for (const id of ids) await setProductArchived(id, tx);
      });
      patchProducts(root, new Map(ids.map((id) => [id, { archived: true, archivedAt }])));
      const n = ids.length;
      await root.audit("produtos_arquivados", `${n} produto${pluralS(n)} arquivado${pluralS(n)} em lote; histórico preservado`);
      root.notify(`${formatCount(n)} produto${pluralS(n)} arquivado${pluralS(n)}. O histórico foi preservado.`);
    });
  }

  return { bulkAdjustPrice, bulkAdjustQty, bulkSetCategory, bulkSetSupplier, bulkSetMinStock, bulkArchiveProducts };
}
