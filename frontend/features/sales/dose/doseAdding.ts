import { largestDoseMl } from "./doseConstants";
import type { DoseCheck } from "./doseCheck";
import { dosePrice, type DoseForm } from "./doseForm";
import type { DoseProduct } from "./doseProduct";
import type { DoseRequest } from "./doseRequest";

export const addDoseText = "Adicionar ao carrinho";

/** Why the dose cannot be added yet, first reason first; null when it can. */
export function doseBlocker(form: DoseForm, check: DoseCheck<DoseProduct>): string | null {
  if (!check.spirit) return "Selecione o destilado";
  if (!(form.spiritMl > 0 && form.spiritMl <= largestDoseMl)) return "Informe uma dose de até 150ml";
  if (!check.spirit.enough) return "Destilado sem estoque suficiente";
  if (check.mixer && !check.mixer.enough) return `${check.mixer.product.brand || "Mistura"} sem estoque`;
  if (check.secondMixer && !check.secondMixer.enough) return `${check.secondMixer.product.brand || "Segundo energético"} sem estoque`;
  if (!(dosePrice(form.priceText) > 0)) return "Informe o preço da dose";
  return null;
}

/** The main button's text: the blocker, or the add text. */
export function doseButtonText(form: DoseForm, check: DoseCheck<DoseProduct>): string {
  return doseBlocker(form, check) ?? addDoseText;
}

/** The request handed to the point of sale; null while the dose is blocked. Mixers not found count as not chosen. */
export function doseRequestFor(form: DoseForm, check: DoseCheck<DoseProduct>): DoseRequest | null {
  if (doseBlocker(form, check) !== null || !check.spirit) return null;
  return {
    baseId: check.spirit.product.id,
    baseMl: form.spiritMl,
    mixerId: check.mixer?.product.id ?? null,
    mixerMl: form.mixerMl,
    secondMixerId: check.secondMixer?.product.id ?? null,
    secondMixerMl: form.secondMixerMl,
    iceType: form.iceType,
    price: dosePrice(form.priceText),
  };
}
