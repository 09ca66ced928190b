// The one table of movement type names the stock views show.
const labels: Readonly<Record<string, string>> = {
  entrada: "Entrada",
  saida: "Venda",
  ajuste: "Ajuste",
  perda: "Perda",
  cancelamento: "Cancelamento",
};

/** A movement type as shown; a type outside the table as stored. */
export function movementTypeLabel(type: string | null | undefined): string {
  const key = String(type ?? "");
  return Object.hasOwn(labels, key) ? labels[key] : key;
}
