// Whether the form may be saved: the required fields and every pack.
import { filled, formNumber } from "./formFigures";
import type { PackEntry, ProductFormState } from "./formState";

const emptyOrAtLeastZero = (value: PackEntry["price"]) => !filled(value) || formNumber(value) >= 0;

/** A non-blank name, a whole number of units above 1, prices empty or ≥ 0. */
export function packValid(pack: PackEntry): boolean {
  const units = formNumber(pack.unitsPerPresentation);
  return (
    String(pack.name ?? "").trim() !== "" &&
    Number.isInteger(units) &&
    units > 1 &&
    emptyOrAtLeastZero(pack.price) &&
    emptyOrAtLeastZero(pack.promoPrice)
  );
}

/** A name, a brand (not in quick mode), a category, cost and price, and valid packs. */
export function formValid(form: ProductFormState): boolean {
  return (
    String(form.name ?? "").trim() !== "" &&
    (form.quickMode || String(form.brand ?? "").trim() !== "") &&
    filled(form.categoryId) &&
    Number.isFinite(formNumber(form.cost)) &&
    Number.isFinite(formNumber(form.price)) &&
    form.packages.every(packValid)
  );
}
