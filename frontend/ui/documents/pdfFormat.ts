// Texts the documents print: amounts in reais and the store's contact line.
import { formatCurrency, round2 } from "../../domain/money";

/** The store's name as printed, "Quintavo" when blank. */
export const storeNameOrDefault = (name: string | null | undefined) => (name ?? "").trim() || "Quintavo";

/** "R$ 1.234,56"; empty or zero-like values print as zero. */
export function formatPdfCurrency(value: unknown): string {
  return formatCurrency(round2(Number(value) || 0));
}

/** "CNPJ <cnpj>  |  <phone>", each part left out when blank. */
export function storeContactLine(cnpj: string | null | undefined, phone: string | null | undefined): string {
  const parts: string[] = [];
  const c = (cnpj ?? "").trim();
  const p = (phone ?? "").trim();
  if (c) parts.push(`CNPJ ${c}`);
  if (p) parts.push(p);
  return parts.join("  |  ");
}
