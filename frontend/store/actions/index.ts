// Every domain action of the root, the groups bound to one action root.
import type { ActionRoot } from "./actionRoot";
import { aboutAppActions } from "./aboutAppActions";
import { backupActions } from "./backupActions";
import { billActions } from "./billActions";
import { cashActions } from "./cashActions";
import { customerActions } from "./customerActions";
import { expenseActions } from "./expenseActions";
import { nfeEntryActions } from "./nfeEntryActions";
import { operatorActions } from "./operatorActions";
import { quoteActions } from "./quoteActions";
import { receivableActions } from "./receivableActions";
import { reportExportActions } from "./reportExportActions";
import { saleActions } from "./saleActions";
import { salesGoalActions } from "./salesGoalActions";
import { productActions } from "./productActions";
import { stockMovementActions } from "./stockMovementActions";
import { stockFileActions } from "./stockFileActions";
import { bulkProductActions } from "./bulkProductActions";
import { packActions } from "./packActions";
import { catalogActions } from "./catalogActions";
import { requestActions } from "./requestActions";
import { supplierActions } from "./supplierActions";
import { deliveryActions } from "./deliveryActions";

/** The groups' actions in one object. */
export type Actions = ReturnType<typeof aboutAppActions> &
  ReturnType<typeof saleActions> &
  ReturnType<typeof quoteActions> &
  ReturnType<typeof cashActions> &
  ReturnType<typeof billActions> &
  ReturnType<typeof expenseActions> &
  ReturnType<typeof receivableActions> &
  ReturnType<typeof customerActions> &
  ReturnType<typeof operatorActions> &
  ReturnType<typeof salesGoalActions> &
  ReturnType<typeof backupActions> &
  ReturnType<typeof productActions> &
  ReturnType<typeof stockMovementActions> &
  ReturnType<typeof stockFileActions> &
  ReturnType<typeof reportExportActions> &
  ReturnType<typeof bulkProductActions> &
  ReturnType<typeof packActions> &
  ReturnType<typeof catalogActions> &
  ReturnType<typeof requestActions> &
  ReturnType<typeof supplierActions> &
  ReturnType<typeof nfeEntryActions> &
  ReturnType<typeof deliveryActions>;

export function createActions(root: ActionRoot): Actions {
  return {
    ...aboutAppActions(root),
    ...saleActions(root),
    ...quoteActions(root),
    ...cashActions(root),
    ...billActions(root),
    ...expenseActions(root),
    ...receivableActions(root),
    ...customerActions(root),
    ...operatorActions(root),
    ...salesGoalActions(root),
    ...backupActions(root),
    ...productActions(root),
    ...stockMovementActions(root),
    ...stockFileActions(root),
    ...reportExportActions(root),
    ...bulkProductActions(root),
    ...packActions(root),
    ...catalogActions(root),
    ...requestActions(root),
    ...supplierActions(root),
    ...nfeEntryActions(root),
    ...deliveryActions(root),
  };
}
