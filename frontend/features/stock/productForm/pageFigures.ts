// What the product page shows beside the form: the progress strip, the hint
// while the form cannot be saved, and the preview's figures.
import { formatCurrency } from "../../../domain/money";
import { filled, numberIfFilled, type FormFigures } from "./formFigures";
import type { PackEntry, ProductFormState } from "./formState";
import { packSalePrice } from "./packFigures";

export interface ProgressStep {
  label: string;
  done: boolean;
}

export function progressSteps(form: ProductFormState, valid: boolean): ProgressStep[] {
  return [
    { label: "Identificação", done: filled(form.brand) && filled(form.name) && filled(form.categoryId) },
    { label: "Preço", done: filled(form.cost) && filled(form.price) },
    { label: "Estoque", done: filled(form.qty) },
    { label: "Fardos", done: form.packages.length > 0 },
    { label: "Revisão", done: valid },
  ];
}

export function saveHint(quickMode: boolean): string {
  return `Pra salvar, preencha ${
    quickMode ? "produto, categoria, custo e preço de venda" : "marca, produto, categoria, custo e preço de venda"
  }.`;
}

/** Investment, revenue and profit of the whole stock; null while unknown. */
export function stockMoney(form: ProductFormState, figures: FormFigures) {
  const cost = numberIfFilled(form.cost, "amount");
  const price = numberIfFilled(form.price, "amount");
  const units = figures.qtyNum;
  return {
    invested: cost === null ? null : cost * units,
    revenue: price === null ? null : price * units,
    profit: figures.profit === null ? null : figures.profit * units,
  };
}

/** "30 un = 2 Fardo com 12 + 6 un" for each of the first two packs. */
export function stockSimulation(units: number, packs: readonly PackEntry[]): string[] {
  return packs.slice(0, 2).map((pack) => {
    const size = numberIfFilled(pack.unitsPerPresentation, "whole") ?? 0;
    const whole = size > 0 ? Math.floor(units / size) : 0;
    const rest = size > 0 ? units - whole * size : units;
    return `${units} un = ${whole} ${pack.name} + ${rest} un`;
  });
}

/** "UNIDADE · R$ 5,00" and "FARDO COM 12 · R$ 55,00" for the first two packs. */
export function saleLines(form: ProductFormState): string[] {
  const price = numberIfFilled(form.price, "amount");
  return [
    `UNIDADE · ${price === null ? "R$ —" : formatCurrency(price)}`,
    ...form.packages
      .slice(0, 2)
      .map((pack) => `${String(pack.name ?? "").trim().toLocaleUpperCase("pt-BR") || "FARDO"} · ${formatCurrency(packSalePrice(form, pack))}`),
  ];
}

/** Whether the page starts with the advanced parts shown. */
export function startsAdvanced(form: ProductFormState, editing: boolean): boolean {
  return (
    editing ||
    form.packages.length > 0 ||
    filled(form.supplier) ||
    filled(form.minStock) ||
    filled(form.volumeMl) ||
    filled(form.promoPrice) ||
    filled(form.quantityPromoQty)
  );
}

/** What "Duplicar produto" hands over: the product with its packs' barcodes cleared, so the copy can be stored. */
export function withoutPackBarcodes<T extends { packages?: readonly { barcode?: string | null }[] | null }>(product: T): T {
  return { ...product, packages: (product.packages ?? []).map((pack) => ({ ...pack, barcode: null })) };
}
