// What each operator may open and do: the permission vocabulary, the roles
// and their defaults, and the one check every part of the page goes through.
import type { Operator, Role } from "./records";

export type Permission =
  | "dashboard"
  | "sales"
  | "cancel_sales"
  | "cash"
  | "cash_close"
  | "stock"
  | "financial"
  | "customers"
  | "quotes"
  | "catalog"
  | "suppliers"
  | "receivables"
  | "settings";

/** In the order of the team panel's grid and of a full list. */
export const permissionList: ReadonlyArray<{ id: Permission; label: string }> = [
  { id: "dashboard", label: "Painel e indicadores" },
  { id: "sales", label: "Registrar vendas" },
  { id: "cancel_sales", label: "Cancelar vendas" },
  { id: "cash", label: "Operar o caixa" },
  { id: "cash_close", label: "Fechar o caixa" },
  { id: "stock", label: "Estoque e inventário" },
  { id: "financial", label: "Contas e despesas" },
  { id: "customers", label: "Clientes e fiado" },
  { id: "quotes", label: "Orçamentos e pedidos" },
  { id: "catalog", label: "Categorias e combos" },
  { id: "suppliers", label: "Fornecedores" },
  { id: "receivables", label: "Conciliação de cartões" },
  { id: "settings", label: "Configurações e equipe" },
];

export const roles: ReadonlyArray<{ id: Role; label: string }> = [
  { id: "seller", label: "Vendedor" },
  { id: "cashier", label: "Caixa" },
  { id: "manager", label: "Gerente" },
  { id: "admin", label: "Administrador" },
];

const allPermissions = permissionList.map((p) => p.id);

export const rolePermissions: Readonly<Record<Role, readonly Permission[]>> = {
  seller: ["dashboard", "sales", "customers", "quotes"],
  cashier: ["dashboard", "sales", "customers", "quotes", "cash"],
  manager: allPermissions.filter((p) => p !== "settings"),
  admin: allPermissions,
};

function isRole(role: unknown): role is Role {
  return typeof role === "string" && Object.prototype.hasOwnProperty.call(rolePermissions, role);
}

/** A fresh copy of the role's defaults; an unknown or missing role gets the seller's. */
export function defaultPermissions(role: Role | string | null | undefined): string[] {
  return [...rolePermissions[isRole(role) ? role : "seller"]];
}

type Access = Pick<Operator, "isOwner" | "role" | "permissions">;

function holds(operator: Access, permission: string): boolean {
  if (operator.isOwner || operator.role === "admin") return true;
  const own = operator.permissions ?? [];
  return (own.length > 0 ? own : defaultPermissions(operator.role)).includes(permission);
}

/**
 * Whether `operator` may use `permission`. With nobody signed in every check
 * passes only while no active operator could manage the team: once someone
 * holds `settings`, signing out locks the page instead of opening it.
 */
export function hasPermission(
  operator: Access | null | undefined,
  permission: Permission | string,
  operators: ReadonlyArray<Access & Pick<Operator, "active">> = [],
): boolean {
  if (operator) return holds(operator, permission);
  return !operators.some((o) => o.active !== false && holds(o, "settings"));
}

export function roleLabel(role: Role | string | null | undefined, isOwner = false): string {
  if (isOwner) return "Administrador";
  return roles.find((r) => r.id === role)?.label ?? "Vendedor";
}

/** The role as a word inside a sentence: "cadastrado como caixa". */
export const roleWord = (role: Role | string | null | undefined) => roleLabel(role).toLowerCase();

const createdAsCode = / cadastrado como (seller|cashier|manager|admin)$/;

/** An entry's text as shown: an operator's creation written with the role's code reads with its word. */
export function auditDescription(action: string, description: string): string {
  if (action !== "operador_criado") return description;
  return description.replace(createdAsCode, (_all, code: string) => ` cadastrado como ${roleWord(code)}`);
}
