// The built-in release notes' six cards.
import { Boxes, ClipboardList, LayoutDashboard, Lightbulb, UserCog, Wallet, type LucideIcon } from "lucide-react";

export interface ReleaseNotesItem {
  tab: string;
  icon: LucideIcon;
  eyebrow: string;
  title: string;
  text: string;
  action: string;
}

export const releaseNotesItems: readonly ReleaseNotesItem[] = [
  {
    tab: "dashboard",
    icon: LayoutDashboard,
    eyebrow: "VISÃO DO NEGÓCIO",
    title: "Dashboards mais claros",
    text: "Indicadores, metas, comparativos e gráficos foram reorganizados para você entender o dia da loja em poucos segundos.",
    action: "Abrir painel",
  },
  {
    tab: "oportunidades",
    icon: Lightbulb,
    eyebrow: "DECISÕES MAIS RÁPIDAS",
    title: "Central de Oportunidades",
    text: "Veja estoque crítico, produtos parados, margens baixas e itens com chance de reposição no mesmo lugar.",
    action: "Ver oportunidades",
  },
  {
    tab: "relatorios",
    icon: ClipboardList,
    eyebrow: "ANÁLISE E CONTROLE",
    title: "Relatórios mais úteis",
    text: "Acompanhe vendas, lucro, produtos e formas de pagamento com filtros feitos para a rotina da vinarel.",
    action: "Abrir relatórios",
  },
  {
    tab: "estoque",
    icon: Boxes,
    eyebrow: "ESTOQUE INTELIGENTE",
    title: "Reposição e packs",
    text: "Controle unidades e fardos no mesmo estoque, encontre alertas e use sugestões para planejar a reposição.",
    action: "Ir para estoque",
  },
  {
    tab: "caixa",
    icon: Wallet,
    eyebrow: "OPERAÇÃO DO CAIXA",
    title: "Conferência mais profissional",
    text: "Caixa por operador, sangria, suprimento, contador de cédulas e histórico ficaram mais fáceis de acompanhar.",
    action: "Ver caixa",
  },
  {
    tab: "config",
    icon: UserCog,
    eyebrow: "EQUIPE E EXPERIÊNCIA",
    title: "Seu sistema, do seu jeito",
    text: "Organize o menu, selecione operadores e encontre o Orvane com uma apresentação mais simples e elegante.",
    action: "Ver configurações",
  },
];
