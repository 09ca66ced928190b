// What the customers screen and its table receive from the root.
import type { CustomerLoyalty } from "../../domain/derived/customerLoyalty";
import type { CustomerPurchase, CustomerStats } from "../../domain/derived/customerStats";
import type { Customer } from "../../domain/records";
import type { Figure } from "../../domain/figure";

/** Each customer's figures over the whole history: waiting until the older history is in. */
export interface CustomerLookups {
  customerStats: Figure<(id: string) => CustomerStats>;
  customerLoyalty: Figure<(id: string) => CustomerLoyalty>;
  customerPurchases: Figure<(id: string) => CustomerPurchase[]>;
  abcByCustomer: Figure<ReadonlyMap<string, string>>;
}

export interface CustomerCallbacks {
  onNew: () => void;
  onEdit: (customer: Customer) => void;
  onDelete: (id: string) => unknown;
  onPay: (customer: Customer) => void;
  onRedeemPoints: (customer: Customer) => void;
}
