// What a barcode lookup's finding changes in the form: the cleaned code, and
// only what the operator has not filled in yet.
import type { Category } from "../../../domain/records";
import type { LookupAnswer } from "../barcodeLookup";
import { filled } from "./formFigures";
import type { ProductFormState } from "./formState";

const upper = (text: string) => text.toLocaleUpperCase("pt-BR");

/** The form after a lookup; a lookup that found nothing or failed leaves it as it was. */
export function formAfterLookup(form: ProductFormState, answer: LookupAnswer, categories: readonly Category[]): ProductFormState {
  const found = answer.found;
  if (!found) return form;
  return {
    ...form,
    barcode: answer.code,
    name: !filled(form.name) && found.name ? upper(found.name) : form.name,
    brand: !filled(form.brand) && found.brand ? upper(found.brand) : form.brand,
    photo: form.photo || found.photo || null,
    categoryId: found.categoryId || form.categoryId || categories[0]?.id || "",
  };
}
