// The guided tour: one step per sidebar tab in its default order, framed by
// a welcome, the operator card, the settings button and a closing step.
import { tabs } from "./tabs";

export const tourTexts: Readonly<Record<string, string>> = {
  dashboard: "Resumo do negócio: faturamento, lucro, estoque baixo. Clique nos números pra ver o detalhe.",
  caixa: "Abra o caixa no início do turno, registre sangrias/suprimentos e feche conferindo o dinheiro.",
  vendas: "Registre as vendas do dia — com desconto, fiado, Pix e pontos de fidelidade.",
  estoque: "Cadastre produtos com preço, custo e quantidade. Importa por CSV ou nota fiscal (NF-e).",
  contas: "Controle boletos e contas a pagar, com aviso de quem está vencendo.",
  despesas: "Lance os gastos fora da venda — aluguel, energia, fornecedores etc.",
  orcamentos: "Monte uma proposta pro cliente e converta em venda quando ele fechar.",
  combos: "Crie kits de produtos com preço promocional.",
  clientes: "Cadastre clientes pra controlar fiado e pontos de fidelidade — cobre por WhatsApp direto daqui.",
  categorias: "Organize o catálogo por categoria, com ícone e cor pra facilitar os relatórios.",
  pedidos: "Anote produtos que os clientes pediram e você não tem — pra lembrar de comprar depois.",
};

export interface TourStep {
  id: string;
  /** The `data-tour` value of the highlighted element, or null. */
  target: string | null;
  /** The tab shown with the step, or null. */
  tab: string | null;
  title: string;
  text: string;
}

export const tourSteps: readonly TourStep[] = [
  {
    id: "welcome",
    target: null,
    tab: null,
    title: "Bem-vindo ao Quintavo!",
    text: "Vamos te mostrar rapidinho pra que serve cada parte do sistema. Leva menos de um minuto.",
  },
  ...tabs.map((tab) => ({
    id: `tab-${tab.id}`,
    target: `tab-${tab.id}`,
    tab: tab.id,
    title: tab.label,
    text: tourTexts[tab.id] ?? "",
  })),
  {
    id: "operator",
    target: "operator-card",
    tab: null,
    title: "Operador",
    text: "Troque aqui quem está usando o caixa. Cada vendedor pode ter uma comissão configurada.",
  },
  {
    id: "config",
    target: "config-button",
    tab: "config",
    title: "Configurações",
    text: "Configure Pix, backup automático, atalhos de teclado e os dados da sua loja aqui.",
  },
  {
    id: "done",
    target: null,
    tab: null,
    title: "Pronto!",
    text: "Você já sabe o essencial. Pode rever esse tour quando quiser em Configurações.",
  },
];
