// Permission checks of the active operator.
import { hasPermission, type Permission } from "../domain/permissions";
import type { AppState } from "./state";
import { activeOperatorOf } from "./state";
import type { Notify } from "./toast";

export const permissionRefused = "Este operador não tem permissão para essa ação.";

export function can(state: Pick<AppState, "operators" | "activeOperatorId">, permission: Permission): boolean {
  return hasPermission(activeOperatorOf(state), permission, state.operators);
}

/** `can`, or the error toast and false: the domain actions call it before writing anything. */
export function requirePermission(
  state: Pick<AppState, "operators" | "activeOperatorId">,
  notify: Notify,
  permission: Permission,
): boolean {
  if (can(state, permission)) return true;
  notify(permissionRefused, "error");
  return false;
}
