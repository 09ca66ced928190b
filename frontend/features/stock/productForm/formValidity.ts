// Whether the form may be saved: the required fields and every pack.
import { filled, formNumber } from "./formFigures";
import type { NumberKind } from "../../../domain/money";
import type { FormValue, PackEntry, ProductFormState } from "./formState";

const emptyOrAtLeastZero = (value: PackEntry["price"]) => !filled(value) || formNumber(value, "amount") >= 0;

/** An optional field: empty, or text that reads as a number. */
const emptyOrReadable = (value: FormValue | undefined, kind: NumberKind) => !filled(value) || Number.isFinite(formNumber(value, kind));

/** A non-blank name, a whole number of units above 1, prices empty or ≥ 0. */
export function packValid(pack: PackEntry): boolean {
  const units = formNumber(pack.unitsPerPresentation, "whole");
  return (
    String(pack.name ?? "").trim() !== "" &&
    Number.isInteger(units) &&
    units > 1 &&
    emptyOrAtLeastZero(pack.price) &&
    emptyOrAtLeastZero(pack.promoPrice)
  );
}

/** A name, a brand (not in quick mode), a category, cost and price, readable optional figures, and valid packs. */
export function formValid(form: ProductFormState): boolean {
  return (
    String(form.name ?? "").trim() !== "" &&
    (form.quickMode || String(form.brand ?? "").trim() !== "") &&
    filled(form.categoryId) &&
    Number.isFinite(formNumber(form.cost, "amount")) &&
    Number.isFinite(formNumber(form.price, "amount")) &&
    emptyOrReadable(form.qty, "quantity") &&
    emptyOrReadable(form.minStock, "quantity") &&
    emptyOrReadable(form.volumeMl, "quantity") &&
    emptyOrReadable(form.promoPrice, "amount") &&
    emptyOrReadable(form.quantityPromoQty, "whole") &&
    emptyOrReadable(form.quantityPromoPrice, "amount") &&
    form.packages.every(packValid)
  );
}
