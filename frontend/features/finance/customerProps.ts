// What the customers screen and its table receive from the root.
import type { CustomerLoyalty } from "../../domain/derived/customerLoyalty";
import type { CustomerPurchase, CustomerStats } from "../../domain/derived/customerStats";
import type { Customer } from "../../domain/records";

export interface CustomerLookups {
  customerStats: (id: string) => CustomerStats;
  customerLoyalty: (id: string) => CustomerLoyalty;
  customerPurchases: (id: string) => CustomerPurchase[];
  abcByCustomer: ReadonlyMap<string, string>;
}

export interface CustomerCallbacks {
  onNew: () => void;
  onEdit: (customer: Customer) => void;
  onDelete: (id: string) => unknown;
  onPay: (customer: Customer) => void;
  onRedeemPoints: (customer: Customer) => void;
}
