// Entering a reviewed NF-e into stock: each included row restocks its
// product, or creates it, with its own movement and lot, all in one
// transaction.
import { amountsRefusal } from "../../domain/bounds";
import { addProductQty, insertPriceHistory, setProductPrices } from "../../data/catalog";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { insertLot } from "../../data/lots";
import { formatCount, round2 } from "../../domain/money";
import { insertMovement, listInvoiceEntries } from "../../data/movements";
import type { Movement, Product, ProductPackage } from "../../domain/records";
import type { NfeItem } from "../../host/nfeXml";
import { productById as byProduct } from "../../domain/derived/lookups";
import type { ActionRoot } from "./actionRoot";
import { commitOrRefuse, pluralS, Refusal, REFUSED, refusedWith } from "./commit";
import { createGuard } from "./guard";
import { nfeAlreadyEntered } from "./nfeDuplicate";
import { announceCreatedProduct, rememberCreatedProducts, writeNewProduct, type CreatedProduct } from "./productActions";
import { openLotsAfter, stockPatch } from "./storedStock";

/** A row of the review as it hands it over. */
export interface NfeEntryRow extends NfeItem {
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
  cost: number;
}

export function nfeEntryActions(root: ActionRoot) {
  const guard = createGuard();

  async function confirmNfeEntry(rows: readonly NfeEntryRow[], invoiceNumber = "", accessKey = ""): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const number = String(invoiceNumber ?? "").trim();
    const key = String(accessKey ?? "").trim();
    if (refusedWith(root, amountsRefusal(rows.flatMap((row) => [row.unitCost, row.price])))) return;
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
          const barcode = String(row.barcode ?? "").trim();
          const into = row.matchedProductId ? known.get(row.matchedProductId) : barcode ? createdByBarcode.get(barcode) : undefined;
          if (row.matchedProductId && !into) continue;
          if (into) {
            product = into;
            pack = (product.packages ?? []).find((p) => p.active && p.id === row.presentationId) ?? null;
            unitCost = (Number(row.unitCost) || 0) / (pack?.unitsPerPresentation || 1);
            const before = touched.get(product.id);
            await setProductPrices(product.id, unitCost, product.price, tx);
            if (unitCost !== (before?.cost ?? Number(product.cost))) {
              await insertPriceHistory({ productId: product.id, cost: unitCost, price: product.price, source: "NF-e" }, tx);
            }
            restocked += 1;
          } else {
            unitCost = Number(row.unitCost) || 0;
            const made = await writeNewProduct(
              {
                name: row.name,
                brand: "",
                categoryId: row.categoryId,
                cost: unitCost,
                price: Number(row.price) || 0,
                qty: 0,
                unit: row.unit || "un",
                barcode: barcode || null,
              },
              tx,
            );
            created.push(made);
            product = made.product;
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
          await insertLot(
            {
              productId: product.id,
              qty: units,
              cost: unitCost,
              expiryDate: fromCatalogue?.expiryDate ?? null,
              supplier: fromCatalogue?.supplier ?? null,
              receivedAt: movement.date,
            },
            tx,
          );
          touched.set(product.id, { qty, cost: unitCost });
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
          products: patch.products.map((p) => (touched.has(p.id) ? { ...p, cost: touched.get(p.id)!.cost } : p)),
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
