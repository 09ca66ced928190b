// Categories, products, their presentations (packs) and price histories.
import { activeFlag, blankToNull, missingToNull, nowIso, numberOrNull } from "../domain/convert";
import type { SqlStatement } from "../host/sql";
import { handleOf, placeholders, withTransaction, type Db } from "./db";
import { newUuid, randomUuid } from "../domain/ids";
import { mapPackage, mapProduct } from "./mappers";
import type { Category, PackagePriceHistoryRow, PriceHistoryRow, Product, ProductPackage, Row } from "../domain/records";

export async function listCategories(db?: Db): Promise<Category[]> {
  return (await handleOf(db)).select<Category>("SELECT * FROM categories ORDER BY rowid");
}

export async function insertCategory(category: Category, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, $3, $4)", [
    category.id,
    category.name,
    category.icon,
    category.color,
  ]);
}

export async function updateCategory(category: Category, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE categories SET name = $1, icon = $2, color = $3 WHERE id = $4", [
    category.name,
    category.icon,
    category.color,
    category.id,
  ]);
}

export async function deleteCategory(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM categories WHERE id = $1", [id]);
}

/** Columns whose values repeat over many products (read in the bridge's columns' shape). */
const PRODUCT_REPEATS = [
  "brand", "category_id", "unit", "expiry_date", "supplier", "promo_starts_at", "promo_ends_at", "archived_at",
  "quantity_promo_starts_at", "quantity_promo_ends_at",
] as const;
const PACKAGE_REPEATS = ["product_id", "name", "promo_starts_at", "promo_ends_at"] as const;

export async function listProducts(db?: Db): Promise<Product[]> {
  return (await (await handleOf(db)).select("SELECT * FROM products ORDER BY name", [], PRODUCT_REPEATS)).map(mapProduct);
}

export async function countProducts(db?: Db): Promise<number> {
  const rows = await (await handleOf(db)).select<{ c: number }>("SELECT COUNT(*) AS c FROM products");
  return Number(rows[0]?.c ?? 0);
}

/** The 20 written columns after `id`, in the order of the insert and the update. */
function productValues(p: Partial<Product>): unknown[] {
  return [
    p.name,
    p.brand,
    p.categoryId,
    p.cost,
    p.price,
    p.qty,
    p.unit,
    blankToNull(p.photo),
    blankToNull(p.expiryDate),
    blankToNull(p.barcode),
    blankToNull(p.volumeMl),
    missingToNull(p.minStock),
    blankToNull(p.supplier),
    missingToNull(p.promoPrice),
    blankToNull(p.promoStartsAt),
    blankToNull(p.promoEndsAt),
    missingToNull(p.quantityPromoQty),
    missingToNull(p.quantityPromoPrice),
    blankToNull(p.quantityPromoStartsAt),
    blankToNull(p.quantityPromoEndsAt),
  ].map((value) => value ?? null);
}

/** The statement that writes one product, as `insertProduct` sends it. */
export function productInsert(product: Partial<Product>): SqlStatement {
  return {
    query: `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, photo, expiry_date, barcode,
       volume_ml, min_stock, supplier, promo_price, promo_starts_at, promo_ends_at, quantity_promo_qty,
       quantity_promo_price, quantity_promo_starts_at, quantity_promo_ends_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21)`,
    values: [product.id ?? null, ...productValues(product)],
  };
}

export async function insertProduct(product: Partial<Product>, db?: Db): Promise<void> {
  const { query, values } = productInsert(product);
  await (await handleOf(db)).execute(query, values);
}

/** Every written column but `id`; `archived` and `archived_at` stay. */
export async function updateProduct(product: Partial<Product>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE products SET name = $1, brand = $2, category_id = $3, cost = $4, price = $5, qty = $6, unit = $7,
       photo = $8, expiry_date = $9, barcode = $10, volume_ml = $11, min_stock = $12, supplier = $13,
       promo_price = $14, promo_starts_at = $15, promo_ends_at = $16, quantity_promo_qty = $17,
       quantity_promo_price = $18, quantity_promo_starts_at = $19, quantity_promo_ends_at = $20
     WHERE id = $21`,
    [...productValues(product), product.id ?? null],
  );
}

export async function setProductArchived(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET archived = 1, archived_at = $1 WHERE id = $2", [nowIso(), id]);
}

/** Writes cost and price; false when no product has `id`. */
export async function setProductPrices(id: string, cost: number, price: number, db?: Db): Promise<boolean> {
  const { rowsAffected } = await (await handleOf(db)).execute("UPDATE products SET cost = $1, price = $2 WHERE id = $3", [cost, price, id]);
  return rowsAffected > 0;
}

/** Whether a product (archived ones included) or a pack holds `barcode`. */
export async function barcodeHeld(barcode: string, db?: Db): Promise<boolean> {
  const rows = await (await handleOf(db)).select(
    "SELECT 1 FROM products WHERE barcode = $1 UNION ALL SELECT 1 FROM product_packages WHERE barcode = $1 LIMIT 1",
    [barcode],
  );
  return rows.length > 0;
}

/** Writes the product's cost alone: the stored price stays, whatever another window set it to. */
export async function setProductCost(id: string, cost: number, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET cost = $1 WHERE id = $2", [cost, id]);
}

/** Each product's stored cost and price; an id no product has is left out. */
export async function readProductPrices(ids: readonly string[], db?: Db): Promise<Map<string, { cost: number; price: number }>> {
  const prices = new Map<string, { cost: number; price: number }>();
  if (ids.length === 0) return prices;
  const rows = await (await handleOf(db)).select<{ id: string; cost: unknown; price: unknown }>(
    `SELECT id, cost, price FROM products WHERE id IN (${placeholders(ids.length)})`,
    [...ids],
  );
  for (const row of rows) prices.set(row.id, { cost: Number(row.cost) || 0, price: Number(row.price) || 0 });
  return prices;
}

/** Writes the product's quantity alone (a count: absolute); its lots stay as they are. */
export async function setProductQty(id: string, qty: number, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET qty=$1 WHERE id=$2", [qty, id]);
}

/** The product's quantity as stored; null when no product has `id`. */
export async function readProductQty(id: string, db?: Db): Promise<number | null> {
  const rows = await (await handleOf(db)).select<{ qty: unknown }>("SELECT qty FROM products WHERE id = $1", [id]);
  return rows.length === 0 ? null : Number(rows[0].qty) || 0;
}

/**
 * Moves the stored quantity by `delta` (a negative one takes units away) and
 * answers it as read back in the same transaction, whatever another window
 * wrote before; null when no product has `id`. Its lots stay as they are.
 */
export async function addProductQty(id: string, delta: number, db?: Db): Promise<number | null> {
  return shiftProductQty("qty + $1", id, delta, db);
}

/**
 * As `addProductQty`, the result in plain cents (× 100, rounded half up, ÷ 100,
 * as `plainCents` does) and never below 0.
 */
export async function addProductQtyInCents(id: string, delta: number, db?: Db): Promise<number | null> {
  return shiftProductQty("MAX(0, floor((qty + $1) * 100 + 0.5) / 100)", id, delta, db);
}

/** The statement that moves a product's stored quantity by `delta`, as `addProductQty` does; it reads nothing back. */
export function productQtyShift(id: string, delta: number, expression = "qty + $1"): SqlStatement {
  if (!Number.isFinite(delta)) throw new Error(`quantidade inválida para o produto ${id}: ${delta}`);
  return { query: `UPDATE products SET qty = ${expression} WHERE id = $2`, values: [delta, id] };
}

async function shiftProductQty(expression: string, id: string, delta: number, db?: Db): Promise<number | null> {
  const { query, values } = productQtyShift(id, delta, expression);
  return withTransaction(async (tx) => {
    const { rowsAffected } = await tx.execute(query, values);
    return rowsAffected === 0 ? null : readProductQty(id, tx);
  }, db);
}

/** Writes the product's expiry day alone. */
export async function setProductExpiry(id: string, expiryDate: string | null, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET expiry_date = $1 WHERE id = $2", [blankToNull(expiryDate), id]);
}

/** Writes the product's supplier alone. */
export async function setProductSupplier(id: string, supplier: string | null, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET supplier = $1 WHERE id = $2", [blankToNull(supplier), id]);
}

/** Writes the product's stock alert minimum alone. */
export async function setProductMinStock(id: string, minStock: number | null, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET min_stock = $1 WHERE id = $2", [missingToNull(minStock), id]);
}

export async function setProductCategory(id: string, categoryId: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE products SET category_id = $1 WHERE id = $2", [categoryId, id]);
}

export async function listPackages(db?: Db): Promise<ProductPackage[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM product_packages ORDER BY product_id, units_per_pack, name", [], PACKAGE_REPEATS);
  return rows.map(mapPackage);
}

/** The product as stored, with its presentations in the order they were saved; null when there is none. */
export async function readProduct(id: string, db?: Db): Promise<Product | null> {
  const handle = await handleOf(db);
  const rows = await handle.select("SELECT * FROM products WHERE id = $1", [id]);
  if (rows.length === 0) return null;
  const packages = await handle.select("SELECT * FROM product_packages WHERE product_id = $1 ORDER BY rowid", [id]);
  return { ...mapProduct(rows[0]), packages: packages.map(mapPackage) };
}

function trimmedOrNull(value: unknown): string | null {
  return value == null ? null : String(value).trim() || null;
}

/**
 * Replaces the product's presentations with `packages`, in one transaction:
 * a refused row (a barcode another pack holds, fewer than 2 units) leaves the
 * former presentations in place. A new pack, or one whose price or promotion
 * changed, gets a price-history row.
 */
export async function savePackages(
  productId: string,
  packages: Partial<ProductPackage>[] | null | undefined,
  db?: Db,
): Promise<void> {
  await withTransaction(async (tx) => {
    const stored = new Map<string, Row>();
    for (const row of await tx.select("SELECT * FROM product_packages WHERE product_id = $1", [productId])) {
      stored.set(row.id as string, row);
    }
    const writes: SqlStatement[] = [{ query: "DELETE FROM product_packages WHERE product_id = $1", values: [productId] }];
    for (const pack of packages ?? []) {
      const id = pack.id || randomUuid();
      const price = numberOrNull(pack.price);
      const promoPrice = numberOrNull(pack.promoPrice);
      const promoStartsAt = blankToNull(pack.promoStartsAt);
      const promoEndsAt = blankToNull(pack.promoEndsAt);
      writes.push({
        query: `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active, promo_price,
           promo_starts_at, promo_ends_at)
         VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)`,
        values: [
          id,
          productId,
          typeof pack.name === "string" ? pack.name.trim() : (pack.name ?? null),
          Number(pack.unitsPerPresentation),
          price,
          trimmedOrNull(pack.barcode),
          activeFlag(pack.active),
          promoPrice,
          promoStartsAt,
          promoEndsAt,
        ],
      });
      const before = stored.get(id);
      const changed =
        !before ||
        before.price !== price ||
        before.promo_price !== promoPrice ||
        before.promo_starts_at !== promoStartsAt ||
        before.promo_ends_at !== promoEndsAt;
      if (changed) {
        writes.push({
          query: `INSERT INTO product_package_price_history (id, package_id, price, promo_price, promo_starts_at,
             promo_ends_at, changed_at)
           VALUES ($1, $2, $3, $4, $5, $6, $7)`,
          values: [randomUuid(), id, price, promoPrice, promoStartsAt, promoEndsAt, nowIso()],
        });
      }
    }
    await tx.batch(writes);
  }, db);
}

export async function listPackagePriceHistory(packageId: string, db?: Db): Promise<PackagePriceHistoryRow[]> {
  return (await handleOf(db)).select<PackagePriceHistoryRow>(
    "SELECT * FROM product_package_price_history WHERE package_id = $1 ORDER BY changed_at DESC",
    [packageId],
  );
}

export interface PriceHistoryEntry {
  id: string;
  productId: string;
  cost: number;
  price: number;
  margin: number;
  source: string | null;
  changedAt: string;
}

export interface PriceChange {
  productId: string;
  cost: unknown;
  price: unknown;
  source?: string | null;
  changedAt?: string | null;
}

/** One row of the product's price history; the margin is a percentage of the price. */
export async function insertPriceHistory(change: PriceChange, db?: Db): Promise<PriceHistoryEntry> {
  const cost = numberOrNull(change.cost) ?? 0;
  const price = numberOrNull(change.price) ?? 0;
  const entry: PriceHistoryEntry = {
    id: newUuid(),
    productId: change.productId,
    cost,
    price,
    margin: price > 0 ? ((price - cost) / price) * 100 : 0,
    source: change.source ?? null,
    changedAt: change.changedAt || nowIso(),
  };
  await (await handleOf(db)).execute(
    `INSERT INTO product_price_history (id, product_id, cost, price, margin, source, changed_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7)`,
    [entry.id, entry.productId, entry.cost, entry.price, entry.margin, entry.source, entry.changedAt],
  );
  return entry;
}

/** The product's 20 newest price changes. */
export async function listPriceHistory(productId: string, db?: Db): Promise<PriceHistoryRow[]> {
  return (await handleOf(db)).select<PriceHistoryRow>(
    "SELECT * FROM product_price_history WHERE product_id = $1 ORDER BY changed_at DESC LIMIT 20",
    [productId],
  );
}
