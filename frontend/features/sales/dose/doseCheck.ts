import { round2 } from "../../../domain/money";
import { bulkMixerMl, stockSlack } from "./doseConstants";
import type { DoseForm } from "./doseForm";
import type { DoseProduct } from "./doseProduct";

export interface PartCheck<P extends DoseProduct> {
  product: P;
  /** Sold by the millilitre (a spirit always is; a mixer when its bottle holds 2 l or more). */
  byMl: boolean;
  /** Whole millilitres in stock, never below 0. */
  wholeMlAvailable: number;
  enough: boolean;
  cost: number;
}

export interface DoseCheck<P extends DoseProduct> {
  spirit: PartCheck<P> | null;
  mixer: PartCheck<P> | null;
  secondMixer: PartCheck<P> | null;
  /** Cost of the chosen amounts, rounded to cents. */
  estimatedCost: number;
}

function checkPart<P extends DoseProduct>(product: P | undefined, ml: number, byMl: boolean): PartCheck<P> | null {
  if (!product) return null;
  const volume = product.volumeMl ?? 0;
  // The stock is held in bottles; compare in bottles so that doses already in the cart do not leave float dust.
  const bottles = product.qty + stockSlack;
  return {
    product,
    byMl,
    wholeMlAvailable: Math.max(0, Math.floor(bottles * volume)),
    enough: byMl ? ml / volume <= bottles : bottles >= 1,
    cost: byMl ? (ml / volume) * product.cost : product.cost,
  };
}

const isBulk = (p: DoseProduct | undefined) => (p?.volumeMl ?? 0) >= bulkMixerMl;

/** Stock and cost of the dose as it stands; `byId` holds the candidates (volumes filled in). */
export function checkDose<P extends DoseProduct>(form: DoseForm, byId: ReadonlyMap<string, P>): DoseCheck<P> {
  const spiritProduct = form.spiritId ? byId.get(form.spiritId) : undefined;
  const mixerProduct = form.mixerId ? byId.get(form.mixerId) : undefined;
  const secondProduct = form.secondMixerId ? byId.get(form.secondMixerId) : undefined;
  const spirit = checkPart(spiritProduct, form.spiritMl, true);
  const mixer = checkPart(mixerProduct, form.mixerMl, isBulk(mixerProduct));
  const secondMixer = checkPart(secondProduct, form.secondMixerMl, isBulk(secondProduct));
  const estimatedCost = round2((spirit?.cost ?? 0) + (mixer?.cost ?? 0) + (secondMixer?.cost ?? 0));
  return { spirit, mixer, secondMixer, estimatedCost };
}
