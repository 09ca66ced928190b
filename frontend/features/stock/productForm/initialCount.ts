// How a new product's first quantity is counted: loose units or closed packs.
import { numberIfFilled } from "./formFigures";
import { formatCount, formatQuantity } from "../../../domain/money";

export const initialCountQuestion = "Como você está contando a entrada inicial?";

export const initialCountChoices = [
  { units: 1, label: "Estou digitando unidades avulsas" },
  { units: 6, label: "Estou digitando packs com 6 unidades" },
  { units: 12, label: "Estou digitando fardos com 12 unidades" },
  { units: 24, label: "Estou digitando caixas com 24 unidades" },
] as const;

export const initialCountHint =
  "Isso só converte a quantidade inicial para unidades físicas. Não cria uma opção de venda em pack.";

/** The two lines under the choices for a quantity above 0, else null. */
export function initialCountLines(qty: unknown, units: number): [string, string] | null {
  const n = numberIfFilled(qty as string | number | null);
  if (n === null || !(n > 0)) return null;
  const typed = units === 1 ? `${formatQuantity(n)} unidades avulsas informadas` : `${formatQuantity(n)} embalagens de ${formatCount(units)} unidades informadas`;
  return [typed, `= ${formatQuantity(n * units)} unidades físicas que entrarão no estoque`];
}
