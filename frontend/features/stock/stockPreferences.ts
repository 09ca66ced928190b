// What the stock screen keeps in the web view's storage: the section, whether
// the priority panel is hidden, and the purchase queue.
import { readJson, readText, writeJson, writeText } from "../../host/storage";

export const stockSectionKey = "quintavo-stock-section";
export const priorityHiddenKey = "quintavo-stock-priority-hidden";
export const purchaseQueueKey = "quintavo-stock-purchase-queue";

export type StockSectionId = "overview" | "products" | "entries" | "inventory" | "lots" | "purchases" | "labels" | "analysis";

export const stockSections: readonly { id: StockSectionId; label: string; inMore: boolean }[] = [
  { id: "overview", label: "Visão geral", inMore: false },
  { id: "products", label: "Produtos", inMore: false },
  { id: "entries", label: "Entradas", inMore: false },
  { id: "inventory", label: "Inventário", inMore: false },
  { id: "lots", label: "Lotes e validade", inMore: true },
  { id: "purchases", label: "Compras", inMore: false },
  { id: "labels", label: "Etiquetas", inMore: true },
  { id: "analysis", label: "Análises", inMore: true },
];

export interface PurchaseQueueItem {
  productId: string;
  qty: number;
  supplier: string;
  createdAt: string;
}

type Reader = Pick<Storage, "getItem">;
type Writer = Pick<Storage, "setItem">;

export function readStockSection(storage: Reader): StockSectionId {
  const stored = readText(storage, stockSectionKey);
  return stockSections.find((s) => s.id === stored)?.id ?? "overview";
}

export const writeStockSection = (storage: Writer, section: StockSectionId) => writeText(storage, stockSectionKey, section);

export const readPriorityHidden = (storage: Reader): boolean => readText(storage, priorityHiddenKey) === "true";

export const writePriorityHidden = (storage: Writer, hidden: boolean) => writeText(storage, priorityHiddenKey, String(hidden));

/** The stored queue; a missing key, unreadable JSON or malformed items give nothing. */
export function readPurchaseQueue(storage: Reader): PurchaseQueueItem[] {
  const stored = readJson<unknown>(storage, purchaseQueueKey, []);
  if (!Array.isArray(stored)) return [];
  return stored.flatMap((item) =>
    item && typeof item === "object" && typeof item.productId === "string" && item.productId
      ? [
          {
            productId: item.productId,
            qty: Number(item.qty) || 0,
            supplier: typeof item.supplier === "string" ? item.supplier : "",
            createdAt: typeof item.createdAt === "string" ? item.createdAt : "",
          },
        ]
      : [],
  );
}

export const writePurchaseQueue = (storage: Writer, queue: readonly PurchaseQueueItem[]) =>
  writeJson(storage, purchaseQueueKey, queue);

/** One item per product: any item of the same product goes, the new one goes last. */
export const queueWith = (queue: readonly PurchaseQueueItem[], item: PurchaseQueueItem): PurchaseQueueItem[] => [
  ...queue.filter((q) => q.productId !== item.productId),
  item,
];

export const queueWithout = (queue: readonly PurchaseQueueItem[], productId: string): PurchaseQueueItem[] =>
  queue.filter((q) => q.productId !== productId);
