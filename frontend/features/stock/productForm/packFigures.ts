// A pack's figures in the editor: its default price, the discount buttons,
// the advice against its loose units and its promotion line.
import { formatDateOnly } from "../../../domain/dates";
import { formatCurrency, oneDecimal } from "../../../domain/money";
import { presentationPrice, presentationSavings } from "../../../domain/pricing";
import { filled, numberIfFilled } from "./formFigures";
import type { PackEntry, ProductFormState } from "./formState";
import { savedPack } from "./savedProduct";

type PricedForm = Pick<ProductFormState, "price" | "promoPrice" | "promoStartsAt" | "promoEndsAt">;

/** The form's unit prices as typed ("4,99"), read as the numbers the pricing rules take. */
function pricedUnit(form: PricedForm) {
  return {
    price: numberIfFilled(form.price, "amount"),
    promoPrice: numberIfFilled(form.promoPrice, "amount"),
    promoStartsAt: form.promoStartsAt,
    promoEndsAt: form.promoEndsAt,
  };
}

/** What the pack sells for now, from the figures as typed: its promotion, its own price, else the units' price. */
export function packSalePrice(form: PricedForm, pack: PackEntry): number {
  return presentationPrice(pricedUnit(form), savedPack(pack, false));
}

export const packDiscounts = [
  { percent: 0, label: "Sem desconto" },
  { percent: 5, label: "5%" },
  { percent: 10, label: "10%" },
  { percent: 15, label: "15%" },
] as const;

/** The pack's price leaving its promotion aside: its own price, else the unit price × units. */
export function packDefaultPrice(form: PricedForm, pack: PackEntry): number {
  return presentationPrice(pricedUnit(form), { ...savedPack(pack, false), promoPrice: null });
}

/** The regular unit price × units, the base of the discount buttons (0 disables them). */
export function packDiscountBase(form: PricedForm, pack: PackEntry): number {
  return (numberIfFilled(form.price, "amount") ?? 0) * (numberIfFilled(pack.unitsPerPresentation, "whole") ?? 0);
}

/** The pack price a discount button writes: the base less the discount. */
export function packDiscountPrice(form: PricedForm, pack: PackEntry, percent: number): number {
  return packDiscountBase(form, pack) * (1 - percent / 100);
}

export const heavyDiscountPercent = 40;

/** The line under a pack: dearer than its loose units, a discount too high, the saving, or none. */
export function packAdvice(form: PricedForm, pack: PackEntry): { text: string; warning: boolean } {
  const { standardPrice, packagePrice, savings, percentage } = presentationSavings(pricedUnit(form), savedPack(pack, false));
  if (packagePrice > standardPrice) {
    return {
      text: `Atenção: o fardo está ${formatCurrency(packagePrice - standardPrice)} mais caro que as unidades avulsas.`,
      warning: true,
    };
  }
  if (percentage >= heavyDiscountPercent) {
    return { text: `Atenção: desconto muito alto (${oneDecimal(percentage)}%). Confira o preço total do fardo.`, warning: true };
  }
  if (savings > 0) {
    return {
      text: `Venda avulsa: ${formatCurrency(standardPrice)} · economia no pack: ${formatCurrency(savings)} (${oneDecimal(percentage)}%)`,
      warning: false,
    };
  }
  return { text: `Sem desconto: este pack usa ${formatCurrency(standardPrice)}, o valor das unidades avulsas.`, warning: false };
}

/** " até 31/12/2026." or " sem data final." after an offer's price. */
export function offerEnd(endsAt: string | null | undefined): string {
  return filled(endsAt) ? ` até ${formatDateOnly(String(endsAt).slice(0, 10))}.` : " sem data final.";
}

/** "Promoção: R$ 49,90 até 31/12/2026." with a promotional price above 0, else null. */
export function packPromoLine(form: PricedForm, pack: PackEntry): string | null {
  const promo = numberIfFilled(pack.promoPrice, "amount");
  if (promo === null || !(promo > 0)) return null;
  return `Promoção: ${formatCurrency(packSalePrice(form, pack))}${offerEnd(pack.promoEndsAt)}`;
}
