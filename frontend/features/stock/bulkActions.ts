// The bulk edits of the selection bar: how each reads its input, what it
// previews and which callback it calls.
import { formatCount, formatCurrency, formatQuantity, readNumber } from "../../domain/money";
import type { Category, Product } from "../../domain/records";
import { qtyOf } from "./stockProductFigures";
import { plural } from "../../domain/stockTexts";

export type BulkActionId = "preco_pct" | "preco_fixo" | "qtd" | "categoria" | "fornecedor" | "alerta" | "excluir";

export interface BulkHandlers {
  onBulkAdjustPrice?: (ids: string[], value: number, mode: "pct" | "fixed") => unknown;
  onBulkAdjustQty?: (ids: string[], delta: number) => unknown;
  onBulkSetCategory?: (ids: string[], categoryId: string) => unknown;
  onBulkSetSupplier?: (ids: string[], supplier: string) => unknown;
  onBulkSetMinStock?: (ids: string[], minStock: number) => unknown;
  onBulkDeleteProducts?: (ids: string[]) => unknown;
}

export interface BulkInput {
  /** The selected products. */
  selection: readonly Product[];
  value: string;
  categoryId: string;
  categories: readonly Category[];
}

export interface BulkAction {
  id: BulkActionId;
  label: string;
  short: string;
  input: "text" | "number" | "category" | "warning";
  placeholder?: string;
  /** The line shown under a valid input; null while the input is not valid. */
  preview: (input: BulkInput) => string | null;
  /** Calls the handler when the input is valid; false when it did nothing. */
  apply: (handlers: BulkHandlers, ids: string[], input: BulkInput) => boolean;
}

/** A typed number with an optional "-" before it (a decrease) and "%" after it; null when unreadable. */
export function readBulkNumber(text: string): number | null {
  let s = String(text ?? "").trim();
  const negative = s.startsWith("-");
  if (negative) s = s.slice(1);
  const n = readNumber(s.replace(/%$/, ""), "quantity");
  return n === null ? null : negative && n !== 0 ? -n : n;
}

const cost = (p: Product) => Number(p.cost) || 0;
const selectionCost = (products: readonly Product[]) => products.reduce((sum, p) => sum + cost(p) * qtyOf(p), 0);

function numeric(
  id: BulkActionId,
  label: string,
  short: string,
  placeholder: string,
  preview: (k: number, selection: readonly Product[]) => string | null,
  call: (h: BulkHandlers, ids: string[], k: number) => unknown,
  accepts: (k: number) => boolean = () => true,
  input: "text" | "number" = "text",
): BulkAction {
  const valid = (value: string) => {
    const k = readBulkNumber(value);
    return k !== null && accepts(k) ? k : null;
  };
  return {
    id,
    label,
    short,
    input,
    placeholder,
    preview: ({ value, selection }) => {
      const k = valid(value);
      return k === null ? null : preview(k, selection);
    },
    apply: (h, ids, { value }) => {
      const k = valid(value);
      if (k === null) return false;
      call(h, ids, k);
      return true;
    },
  };
}

export const bulkActions: readonly BulkAction[] = [
  numeric(
    "preco_pct",
    "Reajustar preço (%)",
    "Preço %",
    "% (ex: 10 ou -5)",
    (k, s) => `Novo custo total estimado: ${formatCurrency(selectionCost(s) * (1 + k / 100))}`,
    (h, ids, k) => h.onBulkAdjustPrice?.(ids, k, "pct"),
  ),
  numeric(
    "preco_fixo",
    "Reajustar preço (R$)",
    "Preço R$",
    "R$ (ex: 2 ou -1,5)",
    (k, s) => `Novo custo total estimado: ${formatCurrency(s.reduce((sum, p) => sum + Math.max(0, cost(p) + k) * qtyOf(p), 0))}`,
    (h, ids, k) => h.onBulkAdjustPrice?.(ids, k, "fixed"),
  ),
  numeric(
    "qtd",
    "Ajustar quantidade",
    "Quantidade",
    "qtd (ex: 10 ou -3)",
    (k, s) => `Novo total em estoque: ${formatQuantity(s.reduce((sum, p) => sum + Math.max(0, qtyOf(p) + k), 0))} un`,
    (h, ids, k) => h.onBulkAdjustQty?.(ids, k),
  ),
  {
    id: "categoria",
    label: "Alterar categoria",
    short: "Categoria",
    input: "category",
    preview: ({ categoryId, categories }) => {
      const category = categories.find((c) => c.id === categoryId);
      return category ? `Todos os produtos passam a ser "${category.name}"` : null;
    },
    apply: (h, ids, { categoryId, categories }) => {
      if (!categoryId || !categories.some((c) => c.id === categoryId)) return false;
      h.onBulkSetCategory?.(ids, categoryId);
      return true;
    },
  },
  {
    id: "fornecedor",
    label: "Alterar fornecedor",
    short: "Fornecedor",
    input: "text",
    placeholder: "Ex.: Distribuidora X",
    preview: ({ value }) => (value.trim() ? `Fornecedor definido: ${value.trim()}` : null),
    apply: (h, ids, { value }) => {
      if (!value.trim()) return false;
      h.onBulkSetSupplier?.(ids, value.trim());
      return true;
    },
  },
  numeric(
    "alerta",
    "Definir alerta mínimo",
    "Alerta",
    "Unidades mínimas (padrão 5)",
    (k) => `Alerta de estoque baixo: ${formatQuantity(k)} un por produto`,
    (h, ids, k) => h.onBulkSetMinStock?.(ids, k),
    (k) => k >= 0,
    "number",
  ),
  {
    id: "excluir",
    label: "Arquivar selecionados",
    short: "Arquivar",
    input: "warning",
    preview: () => null,
    // The screen asks `archiveConfirmText` first.
    apply: (h, ids) => {
      h.onBulkDeleteProducts?.(ids);
      return true;
    },
  },
];

export const bulkActionById = new Map(bulkActions.map((a) => [a.id, a]));

export function archiveConfirmText(n: number): string {
  const s = plural(n);
  return `Arquivar ${formatCount(n)} produto${s} selecionado${s}? Eles sairão do estoque e das novas vendas, mas o histórico será preservado.`;
}

/** The bar's header figures: "<n> selecionado(s)", "<cost> em custo", "<n> categoria(s)". */
export function selectionSummary(selection: readonly Product[]): { count: string; cost: string; categories: string } {
  const n = selection.length;
  const c = new Set(selection.map((p) => p.categoryId)).size;
  return {
    count: `${n} ${n === 1 ? "selecionado" : "selecionados"}`,
    cost: `${formatCurrency(selectionCost(selection))} em custo`,
    categories: `${c} categoria${plural(c)}`,
  };
}
