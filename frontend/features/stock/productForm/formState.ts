// The product form's state: what the inputs show (a stored product's numbers
// and nulls as they are), its defaults, and the draft of a new product.
import type { Category, Product, ProductPackage } from "../../../domain/records";
import { randomUuid } from "../../../domain/ids";

/** What a field holds: typed text, or a stored product's number or null. */
export type FormValue = string | number | null;

export interface PackEntry {
  id: string;
  name: string;
  unitsPerPresentation: FormValue;
  price: FormValue;
  promoPrice: FormValue;
  promoStartsAt: string | null;
  promoEndsAt: string | null;
  barcode: string | null;
  active: boolean;
}

export interface ProductFormState {
  id?: string;
  name: string;
  brand: string;
  categoryId: string;
  cost: FormValue;
  price: FormValue;
  qty: FormValue;
  unit: string;
  photo: string | null;
  expiryDate: string | null;
  barcode: string | null;
  volumeMl: FormValue;
  minStock: FormValue;
  supplier: string | null;
  promoPrice: FormValue;
  promoStartsAt: string | null;
  promoEndsAt: string | null;
  quantityPromoQty: FormValue;
  quantityPromoPrice: FormValue;
  quantityPromoEndsAt: string | null;
  packages: PackEntry[];
  /** How the initial quantity is counted: 1, 6, 12 or 24 units per typed unit. */
  stockEntryUnits: number;
  quickMode: boolean;
  /** Set by the offer flow: the product was opened to put it on sale before it expires. */
  promotionSuggested?: boolean;
  /** A stored product's other fields travel with it. */
  [other: string]: unknown;
}

export const draftKey = "quintavo-product-draft";

export const stockEntryChoices = [1, 6, 12, 24] as const;

/** A product as the form may be opened on: a stored one, a copy without id, or an offer. */
export type FormProduct = Partial<Omit<Product, "packages">> & {
  packages?: Partial<ProductPackage>[] | null;
  promotionSuggested?: boolean;
};

export function defaultFormState(categories: readonly Category[], prefillName = ""): ProductFormState {
  return {
    name: prefillName,
    brand: "",
    categoryId: categories[0]?.id ?? "",
    cost: "",
    price: "",
    qty: "",
    unit: "un",
    photo: null,
    expiryDate: "",
    barcode: "",
    volumeMl: "",
    minStock: "",
    supplier: "",
    promoPrice: "",
    promoStartsAt: "",
    promoEndsAt: "",
    quantityPromoQty: "",
    quantityPromoPrice: "",
    quantityPromoEndsAt: "",
    packages: [],
    stockEntryUnits: 1,
    quickMode: false,
  };
}

function packFrom(pack: Partial<ProductPackage>): PackEntry {
  return {
    ...pack,
    id: pack.id || randomUuid(),
    name: pack.name ?? "",
    unitsPerPresentation: pack.unitsPerPresentation ?? "",
    price: pack.price ?? null,
    promoPrice: pack.promoPrice ?? null,
    promoStartsAt: pack.promoStartsAt ?? null,
    promoEndsAt: pack.promoEndsAt ?? null,
    barcode: pack.barcode ?? null,
    active: pack.active !== false,
  };
}

/** The state of a form opened on a product: the product as it stands. */
export function formFromProduct(product: FormProduct): ProductFormState {
  return {
    ...(product as Record<string, unknown>),
    name: product.name ?? "",
    brand: product.brand ?? "",
    categoryId: product.categoryId ?? "",
    cost: product.cost ?? null,
    price: product.price ?? null,
    qty: product.qty ?? null,
    unit: product.unit ?? "",
    photo: product.photo ?? null,
    expiryDate: product.expiryDate ?? null,
    barcode: product.barcode ?? null,
    volumeMl: product.volumeMl ?? null,
    minStock: product.minStock ?? null,
    supplier: product.supplier ?? null,
    promoPrice: product.promoPrice ?? null,
    promoStartsAt: product.promoStartsAt ?? null,
    promoEndsAt: product.promoEndsAt ?? null,
    quantityPromoQty: product.quantityPromoQty ?? null,
    quantityPromoPrice: product.quantityPromoPrice ?? null,
    quantityPromoEndsAt: product.quantityPromoEndsAt ?? null,
    packages: (product.packages ?? []).map(packFrom),
    stockEntryUnits: 1,
    quickMode: false,
  };
}

/**
 * A new product's state: the defaults overlaid with the stored draft; a
 * missing or unreadable draft gives the defaults.
 */
export function formWithDraft(defaults: ProductFormState, draftText: string | null): ProductFormState {
  if (!draftText) return defaults;
  let draft: unknown;
  try {
    draft = JSON.parse(draftText);
  } catch {
    return defaults;
  }
  if (draft === null || typeof draft !== "object" || Array.isArray(draft)) return defaults;
  const stored = draft as Partial<ProductFormState>;
  const units = Number(stored.stockEntryUnits);
  return {
    ...defaults,
    ...stored,
    // A draft never holds an id: it is a new product.
    id: undefined,
    packages: Array.isArray(stored.packages) ? stored.packages.map((p) => packFrom(p as Partial<ProductPackage>)) : [],
    stockEntryUnits: (stockEntryChoices as readonly number[]).includes(units) ? units : 1,
    quickMode: stored.quickMode === true,
  };
}

/** A pack of one of the quick sizes, or the custom one with its units left to type. */
export function newPackEntry(units: number | null): PackEntry {
  return {
    id: randomUuid(),
    name: units === null ? "Pack personalizado" : `Fardo com ${units}`,
    unitsPerPresentation: units ?? "",
    price: "",
    promoPrice: "",
    promoStartsAt: "",
    promoEndsAt: "",
    barcode: "",
    active: true,
  };
}
