// The product the form hands to its `onSave`: the state with typed text made
// numbers or nulls, and the promotions kept only when they are complete.
import { randomUuid } from "../../../domain/ids";
import type { ProductPackage } from "../../../domain/records";
import type { ProductInput } from "../../../store/actions/productActions";
import { filled, formNumber, numberIfFilled } from "./formFigures";
import type { PackEntry, ProductFormState } from "./formState";

const dayOrNull = (value: string | null | undefined) => (filled(value) ? String(value).trim() : null);

const trimmedOrNull = (value: unknown) => (filled(value) ? String(value).trim() : null);

/** A pack as saved: its typed figures read as numbers; `newIds` gives it a new id. */
export function savedPack(pack: PackEntry, newIds: boolean): Partial<ProductPackage> {
  return {
    ...pack,
    id: newIds ? randomUuid() : pack.id,
    name: String(pack.name ?? "").trim(),
    unitsPerPresentation: formNumber(pack.unitsPerPresentation, "whole"),
    price: numberIfFilled(pack.price, "amount"),
    promoPrice: numberIfFilled(pack.promoPrice, "amount"),
    promoStartsAt: dayOrNull(pack.promoStartsAt),
    promoEndsAt: dayOrNull(pack.promoEndsAt),
    barcode: trimmedOrNull(pack.barcode),
    active: pack.active !== false,
  };
}

/**
 * `id`: the stored product's id (none for a new product or a copy, whose packs
 * then get new ids); `qtyNum`: the stock units the quantity stands for.
 */
export function savedProduct(form: ProductFormState, id: string | undefined, qtyNum: number): ProductInput {
  const { quickMode: _quick, promotionSuggested: _offer, id: _formId, ...fields } = form;
  const promoPrice = numberIfFilled(form.promoPrice, "amount");
  const bundleQty = numberIfFilled(form.quantityPromoQty, "whole");
  const bundlePrice = numberIfFilled(form.quantityPromoPrice, "amount");
  const bundle = bundleQty !== null && bundleQty >= 2 && bundlePrice !== null && bundlePrice > 0;
  const product: ProductInput = {
    ...fields,
    brand: String(form.brand ?? "").trim() || "SEM MARCA",
    cost: formNumber(form.cost, "amount"),
    price: formNumber(form.price, "amount"),
    qty: qtyNum,
    volumeMl: numberIfFilled(form.volumeMl),
    minStock: numberIfFilled(form.minStock),
    promoPrice,
    promoStartsAt: promoPrice !== null ? dayOrNull(form.promoStartsAt) : null,
    promoEndsAt: promoPrice !== null ? dayOrNull(form.promoEndsAt) : null,
    supplier: trimmedOrNull(form.supplier),
    quantityPromoQty: bundle ? bundleQty : null,
    quantityPromoPrice: bundle ? bundlePrice : null,
    quantityPromoEndsAt: bundle ? dayOrNull(form.quantityPromoEndsAt) : null,
    ...(bundle ? {} : { quantityPromoStartsAt: null }),
    packages: form.packages.map((pack) => savedPack(pack, id === undefined)),
  };
  if (id !== undefined) product.id = id;
  return product;
}
