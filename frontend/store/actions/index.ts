// Every domain action of the root under the name the wiring uses.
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

export type Actions = Record<string, (...args: never[]) => unknown>;

/** Each group is a function of the action root answering its actions by name. */
const groups: ((root: ActionRoot) => Actions)[] = [
  aboutAppActions,
  saleActions,
  quoteActions,
  cashActions,
  billActions,
  expenseActions,
  receivableActions,
  customerActions,
  operatorActions,
  salesGoalActions,
  backupActions,
  productActions,
  stockMovementActions,
  stockFileActions,
  reportExportActions,
  bulkProductActions,
  packActions,
  catalogActions,
  requestActions,
  supplierActions,
  nfeEntryActions,
  deliveryActions,
];

export function createActions(root: ActionRoot): Actions {
  const actions: Actions = {};
  for (const group of groups) Object.assign(actions, group(root));
  return actions;
}
