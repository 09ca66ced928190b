// The delivery module's sections, in the sub-navigation's order.
import { BarChart3, Boxes, LayoutDashboard, Megaphone, ReceiptText, Settings2, ShoppingBag, Truck, Users, type LucideIcon } from "lucide-react";

export type DeliverySectionId = "overview" | "orders" | "catalog" | "operation" | "logistics" | "customers" | "marketing" | "reports" | "settings";

export const deliverySections: readonly { id: DeliverySectionId; label: string; icon: LucideIcon }[] = [
  { id: "overview", label: "Início", icon: LayoutDashboard },
  { id: "orders", label: "Pedidos", icon: ShoppingBag },
  { id: "catalog", label: "Produtos", icon: Boxes },
  { id: "operation", label: "Minha loja", icon: ReceiptText },
  { id: "logistics", label: "Entregas", icon: Truck },
  { id: "customers", label: "Clientes", icon: Users },
  { id: "marketing", label: "Promoções", icon: Megaphone },
  { id: "reports", label: "Resultados", icon: BarChart3 },
  { id: "settings", label: "Ajustes", icon: Settings2 },
];
