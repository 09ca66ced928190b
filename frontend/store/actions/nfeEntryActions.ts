// Entering a reviewed NF-e into stock: each included row restocks its
// product, or creates it, with its own movement and lot, all in one
// transaction.
import { amountsRefusal, datesRefusal } from "../../domain/bounds";
import { addProductQty, barcodeHeld, insertPriceHistory, readProductPrices, setProductCost, setProductExpiry } from "../../data/catalog";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { insertLot } from "../../data/lots";
import { formatCount, round2 } from "../../domain/money";
import { insertMovement, listInvoiceEntries } from "../../data/movements";
import type { Movement, Product, ProductPackage } from "../../domain/records";
import type { NfeItem, NfeLot } from "../../host/nfeXml";
import { productById as byProduct } from "../../domain/derived/lookups";
import type { ActionRoot } from "./actionRoot";
import { commitOrRefuse, pluralS, Refusal, REFUSED, refusedWith } from "./commit";
import { createGuard } from "./guard";
import { nfeAlreadyEntered } from "./nfeDuplicate";
import { announceCreatedProduct, rememberCreatedProducts, writeNewProduct, type CreatedProduct } from "./productActions";
import { openLotsAfter, stockPatch } from "./storedStock";

/** A row of the review as it hands it over. */
export interface NfeEntryRow extends Pick<NfeItem, "code" | "barcode" | "name" | "unit" | "qty" | "unitCost"> {
  /** Units at no cost: the product keeps its cost. A row costing 0 is free too. */
  free?: boolean;
  /** The invoice's lots of the row, quantities in the row's unit. */
  lots?: readonly NfeLot[];
  matchedProductId: string | null;
  /** "" for physical units, else a pack of the matched product. */
  presentationId: string;
  categoryId: string;
  /** The sale price of a product the entry creates. */
  price: number | string;
}

/** "Entrada por NF-e #123 · 10 × Fardo 12 · chave <key>", each part only when there is one. */
export function nfeMovementDescription(invoiceNumber: string, accessKey: string, qty: number, pack: ProductPackage | null): string {
  let text = "Entrada por NF-e";
  if (invoiceNumber) text += ` #${invoiceNumber}`;
  if (pack) text += ` · ${qty} × ${pack.name}`;
  if (accessKey) text += ` · chave ${accessKey}`;
  return text;
}

interface Touched {
  qty: number;
  /** The cost written; null when the entry left it as it was. */
  cost: number | null;
  /** The stored sale price, as the transaction read it; null when not read. */
  price: number | null;
  expiryDate: string | null;
}

/** One lot a row enters: its stock units, the invoice's lot number and expiry day. */
export interface NfeRowLot {
  units: number;
  number: string | null;
  expiryDate: string | null;
}

const TOLERANCE = 0.000001;
const millionths = (n: number) => Math.round(n * 1e6) / 1e6;

/**
 * The row's stock units split into its lots, in their order: each lot its own
 * quantity (× `unitsPerRowUnit`), a lot without one what is left, never more
 * than is left; what the lots leave over is one lot without lot data.
 */
export function rowLots(units: number, unitsPerRowUnit: number, lots: readonly NfeLot[]): NfeRowLot[] {
  const split: NfeRowLot[] = [];
  let left = units;
  for (const lot of lots) {
    if (left <= TOLERANCE) break;
    const taken = Math.min(lot.qty === null ? left : millionths(lot.qty * unitsPerRowUnit), left);
    if (!(taken > TOLERANCE)) continue;
    split.push({ units: taken, number: lot.number.trim() || null, expiryDate: lot.expiryDate });
    left = millionths(left - taken);
  }
  if (left > TOLERANCE) split.push({ units: left, number: null, expiryDate: null });
  return split;
}

/** The earliest of the lots' expiry days, or null. */
const earliestExpiry = (lots: readonly NfeRowLot[]) =>
  lots.reduce<string | null>((min, lot) => (lot.expiryDate && (!min || lot.expiryDate < min) ? lot.expiryDate : min), null);

export function nfeEntryActions(root: ActionRoot) {
  const guard = createGuard();

  async function confirmNfeEntry(rows: readonly NfeEntryRow[], invoiceNumber = "", accessKey = ""): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const number = String(invoiceNumber ?? "").trim();
    const key = String(accessKey ?? "").trim();
    if (refusedWith(root, amountsRefusal(rows.flatMap((row) => [row.unitCost, row.price])))) return;
    if (refusedWith(root, datesRefusal(rows.flatMap((row) => (row.lots ?? []).map((lot) => lot.expiryDate))))) return;
    await guard.run("nfe", undefined, async () => {
      const state = root.store.get();
      const known = byProduct(state.products);
      const written = await commitOrRefuse(root, async (tx) => {
        // The stored movements decide, with those another window wrote.
        if (nfeAlreadyEntered(await listInvoiceEntries(number, key, tx), number, key)) {
          throw new Refusal(`A NF-e #${number || key} já foi lançada no estoque`, "success");
        }
        const touched = new Map<string, Touched>();
        const createdByBarcode = new Map<string, Product>();
        const created: CreatedProduct[] = [];
        const movements: Movement[] = [];
        let restocked = 0;
        for (const row of rows) {
          let product: Product;
          let pack: ProductPackage | null = null;
          let unitCost: number;
          let price: number | null = null;
          const barcode = String(row.barcode ?? "").trim();
          const free = Boolean(row.free) || !((Number(row.unitCost) || 0) > 0);
          const into = row.matchedProductId ? known.get(row.matchedProductId) : barcode ? createdByBarcode.get(barcode) : undefined;
          if (row.matchedProductId && !into) continue;
          if (into) {
            product = into;
            pack = (product.packages ?? []).find((p) => p.active && p.id === row.presentationId) ?? null;
            unitCost = free ? 0 : (Number(row.unitCost) || 0) / (pack?.unitsPerPresentation || 1);
            if (!free) {
              // The stored price stays: another window may have changed it since this list was read.
              const stored = (await readProductPrices([product.id], tx)).get(product.id);
              if (!stored) continue;
              price = stored.price;
              await setProductCost(product.id, unitCost, tx);
              if (unitCost !== stored.cost) {
                await insertPriceHistory({ productId: product.id, cost: unitCost, price, source: "NF-e" }, tx);
              }
            }
            restocked += 1;
          } else {
            unitCost = free ? 0 : Number(row.unitCost) || 0;
            // A barcode another product or pack holds (one archived, or written by another window) stays with it.
            const own = barcode && !(await barcodeHeld(barcode, tx)) ? barcode : null;
            const made = await writeNewProduct(
              {
                name: row.name,
                brand: "",
                categoryId: row.categoryId,
                cost: unitCost,
                price: Number(row.price) || 0,
                qty: 0,
                unit: row.unit || "un",
                barcode: own,
              },
              tx,
            );
            created.push(made);
            product = made.product;
            price = Number(product.price) || 0;
            if (barcode) createdByBarcode.set(barcode, product);
          }
          const units = (Number(row.qty) || 0) * (pack?.unitsPerPresentation || 1);
          const qty = await addProductQty(product.id, units, tx);
          if (qty === null) throw new Error(`produto ${product.id} não existe`);
          const movement = await insertMovement(
            {
              id: newId(),
              type: "entrada",
              date: nowIso(),
              productId: product.id,
              qty: units,
              value: round2(unitCost * units),
              description: nfeMovementDescription(number, key, Number(row.qty) || 0, pack),
              ...(pack
                ? { presentationId: pack.id, presentationName: pack.name, unitsPerPresentation: pack.unitsPerPresentation, presentationQty: Number(row.qty) || 0 }
                : {}),
            },
            tx,
          );
          movements.push(movement);
          const fromCatalogue = known.get(product.id);
          const lots = rowLots(units, pack?.unitsPerPresentation || 1, row.lots ?? []);
          for (const lot of lots) {
            await insertLot(
              {
                productId: product.id,
                qty: lot.units,
                cost: unitCost,
                expiryDate: lot.expiryDate ?? fromCatalogue?.expiryDate ?? null,
                supplier: fromCatalogue?.supplier ?? null,
                note: lot.number,
                receivedAt: movement.date,
              },
              tx,
            );
          }
          // As a stock entry's expiry day, the invoice's (the earliest of its lots) becomes the one the product shows.
          const before = touched.get(product.id);
          const expiryDate = [earliestExpiry(lots), before?.expiryDate].filter((d): d is string => Boolean(d)).sort()[0] ?? null;
          if (expiryDate && expiryDate !== before?.expiryDate) await setProductExpiry(product.id, expiryDate, tx);
          touched.set(product.id, { qty, cost: free ? (before?.cost ?? null) : unitCost, price: price ?? before?.price ?? null, expiryDate });
        }
        return { restocked, created, touched, movements, lots: await openLotsAfter(touched.keys(), tx) };
      });
      if (written === REFUSED) return;
      const { restocked, created, touched, movements, lots } = written;
      rememberCreatedProducts(root, created);
      root.store.set((s) => {
        const patch = stockPatch(s, new Map([...touched].map(([id, t]) => [id, t.qty])), lots);
        return {
          ...patch,
          products: patch.products.map((p) => {
            const t = touched.get(p.id);
            if (!t) return p;
            return {
              ...p,
              ...(t.cost === null ? {} : { cost: t.cost }),
              ...(t.price === null ? {} : { price: t.price }),
              ...(t.expiryDate ? { expiryDate: t.expiryDate } : {}),
            };
          }),
          movements: [...movements, ...s.movements],
        };
      });
      for (const made of created) await announceCreatedProduct(root, made);
      const n = created.length;
      root.notify(`${formatCount(restocked)} produto${pluralS(restocked)} reabastecido${pluralS(restocked)}, ${formatCount(n)} novo${pluralS(n)} cadastrado${pluralS(n)}`);
      root.frame.closeDialog("nfeImport");
    });
  }

  return { confirmNfeEntry };
}
