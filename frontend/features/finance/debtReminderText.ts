// The store-credit reminder sent through WhatsApp.
import type { Customer } from "../../domain/records";
import { formatCurrency } from "../../domain/money";

export function debtReminderText(customer: Pick<Customer, "name">, amount: number): string {
  return [
    `Olá, ${customer.name}! Tudo bem?`,
    "",
    `Passando pra lembrar que está em aberto um saldo de ${formatCurrency(amount)} na Quintavo.`,
    "",
    "Qualquer dúvida ou pra combinar o pagamento, é só chamar por aqui. Obrigado!",
  ].join("\n");
}
