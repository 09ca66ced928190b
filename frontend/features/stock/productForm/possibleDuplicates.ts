// Products the form's product may repeat: the same barcode, or the same name
// (and brand, when one is typed).
import type { Product } from "../../../domain/records";
import { normalizeName } from "../../../domain/pricing";
import type { ProductFormState } from "./formState";

export const maxDuplicates = 3;

export function possibleDuplicates(
  form: Pick<ProductFormState, "name" | "brand" | "barcode">,
  products: readonly Product[],
  editingId: string | undefined,
): Product[] {
  const name = normalizeName(form.name);
  const brand = normalizeName(form.brand);
  const barcode = normalizeName(form.barcode);
  const byName = name.length >= 3;
  if (!barcode && !byName) return [];
  const found: Product[] = [];
  for (const product of products) {
    if (found.length === maxDuplicates) break;
    if (editingId !== undefined && product.id === editingId) continue;
    const sameBarcode = barcode !== "" && normalizeName(product.barcode) === barcode;
    const sameName = byName && normalizeName(product.name) === name && (!brand || normalizeName(product.brand) === brand);
    if (sameBarcode || sameName) found.push(product);
  }
  return found;
}

/**
 * The other product holding the form's own (non-blank) barcode, looked for in
 * the whole list, not only in the first three duplicates shown.
 */
export function barcodeOwner(
  form: Pick<ProductFormState, "barcode">,
  products: readonly Product[],
  editingId: string | undefined,
): Product | null {
  const barcode = normalizeName(form.barcode);
  if (!barcode) return null;
  return products.find((p) => (editingId === undefined || p.id !== editingId) && normalizeName(p.barcode) === barcode) ?? null;
}
