// Products and their presentations: creating, editing, linking a legacy pack
// product to its base product, archiving.
import { amountsRefusal, datesRefusal } from "../../domain/bounds";
import { nowIso } from "../../domain/convert";
import type { Db } from "../../data/db";
import {
  insertPriceHistory,
  insertProduct,
  listPackagePriceHistory,
  listPriceHistory,
  readProduct,
  readProductQty,
  savePackages,
  setProductArchived,
  updateProduct,
} from "../../data/catalog";
import { newId } from "../../domain/ids";
import { alignLotsToQuantity, insertLot, listProductOpenLots } from "../../data/lots";
import type { Lot, Product, ProductPackage } from "../../domain/records";
import { productById as byId } from "../../domain/derived/lookups";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, refusedWith } from "./commit";
import { productLabel } from "../../domain/stockTexts";
import { createGuard } from "./guard";
import { packBarcodeRefusal } from "./packBarcodes";
import { syncSuppliers } from "./syncSuppliers";

/** A product as the forms hand it over: any of its fields, and its presentations. */
export type ProductInput = Partial<Omit<Product, "packages">> & { packages?: Partial<ProductPackage>[] | null };

export interface CreatedProduct {
  /** As stored, with its presentations. */
  product: Product;
  /** The first stock's lot, when the product came with a quantity. */
  lot: Lot | null;
}

const EDIT_NOTE = "Ajuste pela edição do produto";

const blank = (value: unknown) => String(value ?? "").trim() === "";

/**
 * The writes of a new product on an open transaction: the row under a new id,
 * its presentations (under new ids, so a copy of a product never takes its
 * original's), the "cadastro" price and, for a quantity above 0, the first lot.
 * After the commit the caller runs `rememberCreatedProducts` and then
 * `announceCreatedProduct` for each.
 */
export async function writeNewProduct(input: ProductInput, tx: Db): Promise<CreatedProduct> {
  const id = newId();
  const { packages, ...fields } = input;
  await insertProduct({ ...fields, id }, tx);
  await savePackages(
    id,
    (packages ?? []).map(({ id: _former, ...pack }) => pack),
    tx,
  );
  await insertPriceHistory({ productId: id, cost: fields.cost, price: fields.price, source: "cadastro" }, tx);
  const qty = Number(fields.qty);
  const lot =
    qty > 0
      ? await insertLot(
          { productId: id, qty, cost: fields.cost, expiryDate: fields.expiryDate, supplier: fields.supplier, receivedAt: nowIso() },
          tx,
        )
      : null;
  const product = await readProduct(id, tx);
  if (!product) throw new Error(`produto ${id} não foi gravado`);
  return { product, lot };
}

/** Appends the created products and their first lots to memory. */
export function rememberCreatedProducts(root: Pick<ActionRoot, "store">, created: readonly CreatedProduct[]): void {
  if (created.length === 0) return;
  const lots = created.flatMap((c) => (c.lot ? [c.lot] : []));
  root.store.set((s) => ({ products: [...s.products, ...created.map((c) => c.product)], lots: [...s.lots, ...lots] }));
}

/** What follows a product's creation once memory holds it: its supplier, the audit entry, the notice. */
export async function announceCreatedProduct(root: ActionRoot, created: CreatedProduct): Promise<void> {
  const { product } = created;
  if (!blank(product.supplier)) await syncSuppliers(root, [product.supplier]);
  await root.audit(
    "produto_criado",
    `${productLabel(product)} cadastrado com ${product.packages?.length ?? 0} apresentação(ões)`,
  );
  root.notify("Produto cadastrado");
}

/** The refusal of the product's prices, its packs' prices or its expiry day; null when all may be stored. */
function productValuesRefusal(product: ProductInput): string | null {
  const packs = product.packages ?? [];
  return (
    amountsRefusal([
      product.cost,
      product.price,
      product.promoPrice,
      product.quantityPromoPrice,
      ...packs.flatMap((pack) => [pack.price, pack.promoPrice]),
    ]) ?? datesRefusal([product.expiryDate])
  );
}

export function productActions(root: ActionRoot) {
  const guard = createGuard();

  /** A typed amount or expiry out of bounds, or a pack barcode taken: the error notice, and true. */
  function refusedTyped(product: ProductInput): boolean {
    return refusedWith(root, productValuesRefusal(product) ?? packBarcodeRefusal(product, root.store.get().products));
  }

  async function createProduct(product: ProductInput): Promise<Product | null> {
    if (!root.requirePermission("stock")) return null;
    if (refusedTyped(product)) return null;
    return guard.run("create", null, async () => {
      const created = await commitOrFail(root, (tx) => writeNewProduct(product, tx));
      rememberCreatedProducts(root, [created]);
      await announceCreatedProduct(root, created);
      return created.product;
    });
  }

  async function saveProduct(product: ProductInput): Promise<Product | undefined> {
    if (!root.requirePermission("stock")) return undefined;
    if (refusedTyped(product)) return undefined;
    if (!product.id) {
      const created = await createProduct(product);
      if (!created) return undefined;
      root.frame.closeProductForm();
      return created;
    }
    const id = product.id;
    const stored = byId(root.store.get().products).get(id);
    return guard.run(`edit:${id}`, undefined, async () => {
      const { saved, lots } = await commitOrFail(root, async (tx) => {
        const { packages, ...fields } = product;
        const qtyEdited = !stored || Number(product.qty) !== Number(stored.qty);
        // A quantity the form left alone stays as stored: another window may have sold since.
        await updateProduct(qtyEdited ? fields : { ...fields, qty: (await readProductQty(id, tx)) ?? fields.qty }, tx);
        await savePackages(id, packages ?? [], tx);
        if (!stored || Number(product.cost) !== Number(stored.cost) || Number(product.price) !== Number(stored.price)) {
          await insertPriceHistory({ productId: id, cost: product.cost, price: product.price, source: "edição" }, tx);
        }
        const lots =
          stored && qtyEdited
            ? await alignLotsToQuantity(id, product.qty, { cost: product.cost, supplier: product.supplier, note: EDIT_NOTE }, tx)
            : await listProductOpenLots(id, tx);
        const saved = await readProduct(id, tx);
        if (!saved) throw new Error(`produto ${id} não existe`);
        return { saved, lots };
      });
      root.store.set((s) => ({
        products: s.products.map((p) => (p.id === id ? saved : p)),
        lots: [...s.lots.filter((l) => l.productId !== id), ...lots],
      }));
      if (!blank(saved.supplier)) await syncSuppliers(root, [saved.supplier]);
      await root.audit("produto_atualizado", `${productLabel(saved)}: preço, estoque ou apresentações atualizados`);
      root.notify("Produto atualizado");
      root.frame.closeProductForm();
      return saved;
    });
  }

  async function linkLegacyPack(legacy: Product, baseProductId: string, units: number): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const base = byId(root.store.get().products).get(baseProductId);
    if (!base) return;
    const name = String(legacy.name ?? "").trim();
    const current = base.packages ?? [];
    const exists = current.some(
      (pack) =>
        String(pack.name ?? "").trim().toLowerCase() === name.toLowerCase() &&
        Number(pack.unitsPerPresentation) === Number(units),
    );
    if (exists) {
      root.notify("Essa apresentação já existe no produto-base", "error");
      return;
    }
    const list: Partial<ProductPackage>[] = [
      ...current,
      {
        id: newId(),
        productId: baseProductId,
        name,
        unitsPerPresentation: Number(units),
        price: legacy.price ? Number(legacy.price) : null,
        barcode: legacy.barcode || null,
        active: true,
      },
    ];
    await guard.run(`pack:${baseProductId}`, undefined, async () => {
      const saved = await commitOrFail(root, async (tx) => {
        await savePackages(baseProductId, list, tx);
        return (await readProduct(baseProductId, tx))?.packages ?? [];
      });
      root.store.set((s) => ({ products: s.products.map((p) => (p.id === baseProductId ? { ...p, packages: saved } : p)) }));
      await root.audit(
        "fardo_antigo",
        `${productLabel(legacy)} revisado como apresentação de ${productLabel(base)}; estoque antigo preservado para conferência manual`,
      );
      root.notify("Apresentação criada. O estoque antigo foi preservado para sua conferência manual.");
    });
  }

  async function archiveProduct(productId: string): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const product = byId(root.store.get().products).get(productId);
    await guard.run(`archive:${productId}`, undefined, async () => {
      await commitOrFail(root, (tx) => setProductArchived(productId, tx));
      const archivedAt = nowIso();
      root.store.set((s) => ({
        products: s.products.map((p) => (p.id === productId ? { ...p, archived: true, archivedAt } : p)),
      }));
      const label = product ? productLabel(product) : "Produto";
      await root.audit("produto_arquivado", `${label} arquivado; histórico preservado`);
      root.notify("Produto arquivado. O histórico foi preservado.");
    });
  }

  /** A stored product's 20 newest price changes. */
  const readPriceHistory = (productId: string) => listPriceHistory(productId);
  /** A stored pack's newest price changes. */
  const readPackagePriceHistory = (packageId: string) => listPackagePriceHistory(packageId);

  return { createProduct, saveProduct, linkLegacyPack, archiveProduct, readPriceHistory, readPackagePriceHistory };
}
