// What the team panel shows of its operators: their order, the line under a
// name, the figures matched by name, the summary's texts, and the PIN field's rule.
import type { AuditLog, Operator } from "../../domain/records";
import { defaultPermissions, roleLabel, roles } from "../../domain/permissions";
import { countText, formatPercent, readNumberOrZero } from "../../domain/money";
import { mapFigure, type Figure } from "../../domain/figure";
import { operatorSalesOf, type OperatorSales } from "../../domain/derived/operatorSales";

/** Owners first, then everyone else, each group in the list's order. */
export function teamOrder(operators: readonly Operator[]): Operator[] {
  return [...operators.filter((o) => o.isOwner), ...operators.filter((o) => !o.isOwner)];
}

/** The roles the panel offers: every one but "admin", which only the owner mark gives. */
export const offeredRoles = roles.filter((r) => r.id !== "admin");

export const selectable = (operator: Operator) => operator.active !== false;

/** The line under an operator's name on its card. */
export function memberLine(operator: Operator): string {
  if (operator.active === false) return "Inativo";
  if (operator.isOwner) return "Admin principal";
  const role = roleLabel(operator.role);
  const pct = operator.commissionPct;
  return pct != null && pct !== 0 ? `${role} · ${formatPercent(pct, 0, 3)} comissão` : role;
}

/** "{name} · {label}" of the "Operador em uso" select. */
export const selectLabel = (operator: Operator) => `${operator.name} · ${roleLabel(operator.role, operator.isOwner)}`;

export interface MemberFigures {
  /** The operator's sales over the whole history: waiting until it is in. */
  sales: Figure<OperatorSales>;
  lastAction: string | null;
}

/** Matched by the exact name: the operator's sales, and the newest audit entry signed by it. */
export function memberFigures(name: string, byOperator: Figure<ReadonlyMap<string, OperatorSales>>, auditLogs: readonly AuditLog[]): MemberFigures {
  return {
    sales: mapFigure(byOperator, (byName) => operatorSalesOf(byName, name)),
    lastAction: auditLogs.find((entry) => entry.operatorName === name)?.description ?? null,
  };
}

export function teamHeading(count: number): string {
  if (count === 0) return "Monte sua equipe";
  return countText(count, "operador cadastrado", "operadores cadastrados");
}

export const salesCount = (n: number) => countText(n, "venda", "vendas");

/** The permissions an operator holds: its own list, or its role's defaults when that list is empty. */
export function heldPermissions(operator: Operator): string[] {
  return operator.permissions?.length ? [...operator.permissions] : defaultPermissions(operator.role);
}

/** The list after a press on `permission` in the grid: taken away when held, else appended. */
export function toggledPermissions(operator: Operator, permission: string): string[] {
  const held = heldPermissions(operator);
  return held.includes(permission) ? held.filter((p) => p !== permission) : [...held, permission];
}

/** A PIN field keeps digits only, at most six. */
export const pinDigits = (text: string) => text.replace(/\D/g, "").slice(0, 6);

/** Whether each optional figure is empty or readable: the commission, the discount limit and the sales target. */
export function figuresReadable(f: { commission: string; discountLimit: string; target: string }): boolean {
  return (
    readNumberOrZero(f.commission, "quantity") !== null &&
    readNumberOrZero(f.discountLimit, "quantity") !== null &&
    readNumberOrZero(f.target, "amount") !== null
  );
}
