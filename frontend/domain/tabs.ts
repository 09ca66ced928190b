// The sixteen tabs of the sidebar, in their default order, and the permission
// that opens each of them (the settings screen, `config`, included).
import type { Permission } from "./permissions";

export type TabId =
  | "delivery"
  | "dashboard"
  | "caixa"
  | "vendas"
  | "estoque"
  | "oportunidades"
  | "relatorios"
  | "fornecedores"
  | "contas"
  | "recebiveis"
  | "despesas"
  | "orcamentos"
  | "combos"
  | "clientes"
  | "categorias"
  | "pedidos";

export interface Tab {
  id: TabId;
  label: string;
}

export const tabs: readonly Tab[] = [
  { id: "delivery", label: "Orvane" },
  { id: "dashboard", label: "Painel" },
  { id: "caixa", label: "Caixa" },
  { id: "vendas", label: "Vendas" },
  { id: "estoque", label: "Estoque" },
  { id: "oportunidades", label: "Oportunidades" },
  { id: "relatorios", label: "Relatórios" },
  { id: "fornecedores", label: "Fornecedores" },
  { id: "contas", label: "Contas a Pagar" },
  { id: "recebiveis", label: "Recebíveis" },
  { id: "despesas", label: "Despesas" },
  { id: "orcamentos", label: "Orçamentos" },
  { id: "combos", label: "Combos" },
  { id: "clientes", label: "Clientes" },
  { id: "categorias", label: "Categorias" },
  { id: "pedidos", label: "Pedidos" },
];

const tabIds = new Set<string>(tabs.map((tab) => tab.id));

export function isTabId(id: unknown): id is TabId {
  return typeof id === "string" && tabIds.has(id);
}

/** The permission each tab needs; an id missing here needs none. */
export const tabPermissions: Readonly<Record<string, Permission>> = {
  delivery: "sales",
  dashboard: "dashboard",
  caixa: "cash",
  vendas: "sales",
  estoque: "stock",
  oportunidades: "dashboard",
  relatorios: "dashboard",
  fornecedores: "suppliers",
  contas: "financial",
  recebiveis: "receivables",
  despesas: "financial",
  orcamentos: "quotes",
  combos: "catalog",
  clientes: "customers",
  categorias: "catalog",
  pedidos: "quotes",
  config: "settings",
};

/** Whether the active operator may open a tab, by `can` of its permission. */
export function mayOpenTab(tabId: string, can: (permission: Permission) => boolean): boolean {
  const permission = Object.hasOwn(tabPermissions, tabId) ? tabPermissions[tabId] : undefined;
  return permission === undefined || can(permission);
}

export const tabRefusal = "Este operador não tem acesso a esta área.";
