// What the application root hands the point-of-sale screen.
import type { ComponentType } from "react";
import type { ProductInput } from "../../../store/actions/productActions";
import type { Category, Combo, Customer, Product } from "../../../domain/records";
import type { SaleRequest } from "../../../domain/cart";
import type { Figure } from "../../../domain/figure";

/** The product form the sale opens to create a product. */
export interface SaleProductFormProps {
  categories: Category[];
  products: Product[];
  onClose: () => void;
  onSave: (product: ProductInput) => unknown;
}

export interface SaleScreenProps {
  /** The products on sale, with their packs, in the root's order. */
  products: readonly Product[];
  customers?: readonly Customer[];
  combos?: readonly Combo[];
  categories?: readonly Category[];
  onClose: () => void;
  /**
   * Resolves to the sale's id when written, to nothing when refused after telling the operator; rejects with a message to show.
   * Calls `recorded` as the written sale's receipt opens, before it resolves.
   */
  onSave: (request: SaleRequest, recorded?: () => void) => Promise<unknown>;
  onCreateProduct?: (product: ProductInput) => Promise<Product | null | undefined>;
  /** The dialog of `onCreateProduct`, from the stock screens (app/ fills it). */
  productForm?: ComponentType<SaleProductFormProps>;
  /** Opens the customer form above the register; absent for an operator who may not register customers. */
  onNewCustomer?: () => void;
  /** A customer's points and store-credit debt: waiting until the older history is in. */
  customerLoyalty?: (customerId: string) => Figure<{ balance: number }>;
  customerStats?: (customerId: string) => Figure<{ saldoDevedor: number }>;
  /** Reais per loyalty point; 0 makes points unusable. */
  pointValue?: number;
  /** The operator's limit for manual discounts in percent, or null. */
  discountLimitPct?: number | null;
}
