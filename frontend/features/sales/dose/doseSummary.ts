import type { DoseCheck } from "./doseCheck";
import type { DoseForm } from "./doseForm";
import type { DoseProduct } from "./doseProduct";
import { productLabel } from "../../../domain/stockTexts";

const iceWords = { coco: "de coco", comum: "comum" } as const;

/** "Seu copão" in one line: spirit and amount, ice, then the mixers. */
export function doseSummaryText(form: DoseForm, check: DoseCheck<DoseProduct>): string {
  let text = check.spirit ? `${productLabel(check.spirit.product)} · ${form.spiritMl}ml` : "Escolha a bebida base";
  if (form.iceType !== "sem") text += ` · gelo ${iceWords[form.iceType]}`;
  if (check.mixer) text += ` · ${productLabel(check.mixer.product)}${check.mixer.byMl ? ` ${form.mixerMl}ml` : ""}`;
  if (check.secondMixer) text += ` · ${productLabel(check.secondMixer.product)}`;
  return text;
}
