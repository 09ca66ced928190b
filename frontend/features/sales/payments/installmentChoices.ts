// The instalments offered for a PlugPag credit payment.
import { formatCurrency } from "../../../domain/money";

export interface InstallmentChoice {
  count: number;
  label: string;
}

export const maxInstallments = 12;
export const minInstallmentValue = 5;

/** 1 ("À vista") and every count up to 12 whose instalment is at least R$ 5,00. */
export function installmentChoices(value: number): InstallmentChoice[] {
  const choices: InstallmentChoice[] = [];
  for (let n = 1; n <= maxInstallments; n++) {
    if (n === 1) choices.push({ count: 1, label: "À vista" });
    else if (value / n >= minInstallmentValue) choices.push({ count: n, label: `${n}x de ${formatCurrency(value / n)}` });
  }
  return choices;
}
