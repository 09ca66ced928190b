// What stands between a valid form and `onSave`: the alerts that stop it and
// the questions the operator answers, in the order they are put.
import type { Product } from "../../../domain/records";
import type { ProductInput } from "../../../store/actions/productActions";
import { packBarcodeRefusal } from "../../../store/actions/packBarcodes";
import { productLabel } from "../../../domain/stockTexts";

export type SaveStep = { kind: "alert"; text: string } | { kind: "confirm"; text: string };

export const takenBarcodeText = (owner: Product) =>
  `Este código de barras já está cadastrado em ${productLabel(owner)}. Use o cadastro existente ou informe outro código.`;

export const duplicatesQuestion = (n: number) =>
  `Há ${n} possível(is) produto(s) duplicado(s). Deseja salvar mesmo assim?`;

export const packsQuestion = (packs: readonly { name?: string | null; unitsPerPresentation?: unknown }[]) =>
  `Confirmar apresentações: ${packs.map((p) => `${p.name} = ${p.unitsPerPresentation} unidades`).join("; ")}?`;

/**
 * The steps of a save of `product` (as it would be handed over): a pack
 * barcode repeated or held by one of `products`, then the product's own
 * barcode held by another, each alone; else the duplicate and pack questions.
 */
export function saveSteps(
  product: ProductInput,
  products: readonly Product[],
  barcodeOwner: Product | null,
  duplicates: readonly Product[],
): SaveStep[] {
  const refusal = packBarcodeRefusal(product, products);
  if (refusal !== null) return [{ kind: "alert", text: refusal }];
  if (barcodeOwner) return [{ kind: "alert", text: takenBarcodeText(barcodeOwner) }];
  const steps: SaveStep[] = [];
  if (duplicates.length > 0) steps.push({ kind: "confirm", text: duplicatesQuestion(duplicates.length) });
  const packs = product.packages ?? [];
  if (packs.length > 0) steps.push({ kind: "confirm", text: packsQuestion(packs) });
  return steps;
}
