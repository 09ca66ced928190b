// The sixteen tabs of the sidebar, in their default order, and the permission
// that opens each of them (the settings screen, `config`, included).
import {
  Bike,
  Boxes,
  Building2,
  CalendarClock,
  ClipboardList,
  Gift,
  Landmark,
  LayoutDashboard,
  Lightbulb,
  MessageSquarePlus,
  ReceiptText,
  ShoppingCart,
  Tags,
  Users,
  Wallet,
  type LucideIcon,
} from "lucide-react";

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

export interface NavigationTab {
  id: TabId;
  label: string;
  icon: LucideIcon;
}

export const navigationTabs: readonly NavigationTab[] = [
  { id: "delivery", label: "Orvane", icon: Bike },
  { id: "dashboard", label: "Painel", icon: LayoutDashboard },
  { id: "caixa", label: "Caixa", icon: Landmark },
  { id: "vendas", label: "Vendas", icon: ShoppingCart },
  { id: "estoque", label: "Estoque", icon: Boxes },
  { id: "oportunidades", label: "Oportunidades", icon: Lightbulb },
  { id: "relatorios", label: "Relatórios", icon: ClipboardList },
  { id: "fornecedores", label: "Fornecedores", icon: Building2 },
  { id: "contas", label: "Contas a Pagar", icon: CalendarClock },
  { id: "recebiveis", label: "Recebíveis", icon: ReceiptText },
  { id: "despesas", label: "Despesas", icon: Wallet },
  { id: "orcamentos", label: "Orçamentos", icon: ClipboardList },
  { id: "combos", label: "Combos", icon: Gift },
  { id: "clientes", label: "Clientes", icon: Users },
  { id: "categorias", label: "Categorias", icon: Tags },
  { id: "pedidos", label: "Pedidos", icon: MessageSquarePlus },
];

const tabIds = new Set<string>(navigationTabs.map((tab) => tab.id));

export function isTabId(id: unknown): id is TabId {
  return typeof id === "string" && tabIds.has(id);
}

/** The permission each tab needs; an id missing here needs none. */
export const tabPermissions: Readonly<Record<string, string>> = {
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
export function mayOpenTab(tabId: string, can: (permission: string) => boolean): boolean {
  const permission = Object.hasOwn(tabPermissions, tabId) ? tabPermissions[tabId] : undefined;
  return permission === undefined || can(permission);
}

export const tabRefusal = "Este operador não tem acesso a esta área.";
