// Every domain action of the root under the name the wiring uses.
import type { ActionRoot } from "./actionRoot";
import { aboutAppActions } from "./aboutAppActions";
import { billActions } from "./billActions";
import { cashActions } from "./cashActions";
import { customerActions } from "./customerActions";
import { expenseActions } from "./expenseActions";
import { quoteActions } from "./quoteActions";
import { receivableActions } from "./receivableActions";
import { saleActions } from "./saleActions";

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
];

export function createActions(root: ActionRoot): Actions {
  const actions: Actions = {};
  for (const group of groups) Object.assign(actions, group(root));
  return actions;
}
