// The sidebar's tabs with their icons.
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
import { tabs, type Tab, type TabId } from "../../domain/tabs";

export interface NavigationTab extends Tab {
  icon: LucideIcon;
}

const tabIcons: Readonly<Record<TabId, LucideIcon>> = {
  delivery: Bike,
  dashboard: LayoutDashboard,
  caixa: Landmark,
  vendas: ShoppingCart,
  estoque: Boxes,
  oportunidades: Lightbulb,
  relatorios: ClipboardList,
  fornecedores: Building2,
  contas: CalendarClock,
  recebiveis: ReceiptText,
  despesas: Wallet,
  orcamentos: ClipboardList,
  combos: Gift,
  clientes: Users,
  categorias: Tags,
  pedidos: MessageSquarePlus,
};

export const navigationTabs: readonly NavigationTab[] = tabs.map((tab) => ({ ...tab, icon: tabIcons[tab.id] }));
