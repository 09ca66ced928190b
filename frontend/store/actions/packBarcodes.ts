// A pack's barcode names one presentation of one product: checked against the
// product itself and against every other product (archived ones included)
// before anything is written.
import type { Product, ProductPackage } from "../../domain/records";
import { productLabel } from "../../domain/stockTexts";

type PackInput = Partial<Pick<ProductPackage, "name" | "barcode">>;
type ProductInput = Partial<Pick<Product, "id" | "barcode">> & { packages?: PackInput[] | null };

const code = (value: unknown) => (value == null ? "" : String(value).trim());

export const repeatedPackBarcode = (barcode: string) =>
  `O código de barras ${barcode} aparece mais de uma vez neste produto. Informe outro código.`;

export const takenPackBarcode = (barcode: string, packName: string, owner: Product) =>
  `O código de barras ${barcode} da apresentação ${packName} já está cadastrado em ${productLabel(owner)}. Informe outro código.`;

/** The refusal text for the first pack barcode that is repeated or already taken, or null. */
export function packBarcodeRefusal(product: ProductInput, products: readonly Product[]): string | null {
  const others = products.filter((p) => p.id !== product.id);
  const own = code(product.barcode);
  const seen = new Set<string>();
  for (const pack of product.packages ?? []) {
    const barcode = code(pack.barcode);
    if (!barcode) continue;
    if (barcode === own || seen.has(barcode)) return repeatedPackBarcode(barcode);
    seen.add(barcode);
    const owner = others.find(
      (p) => code(p.barcode) === barcode || (p.packages ?? []).some((other) => code(other.barcode) === barcode),
    );
    if (owner) return takenPackBarcode(barcode, code(pack.name), owner);
  }
  return null;
}
