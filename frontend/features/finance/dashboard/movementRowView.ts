// How one movement row reads: its label, its sign and its colour.
import type { Product } from "../../../domain/records";
import type { MovementEntry } from "./movementList";
import { formatQuantity } from "../../../domain/money";

export type MovementTone = "sage" | "brass" | "red";

export interface MovementRowView {
  label: string;
  sign: "+" | "-" | "";
  tone: MovementTone;
}

const productPart = (entry: MovementEntry, product: Product) => `${product.brand} ${product.name} · ${formatQuantity(entry.qty)} ${product.unit}`;

export function movementRowView(entry: MovementEntry, productById: ReadonlyMap<string, Product>): MovementRowView {
  const product = entry.productId ? productById.get(entry.productId) : undefined;
  switch (entry.type) {
    case "saida":
      return { label: product ? productPart(entry, product) : "Venda", sign: "+", tone: "sage" };
    case "entrada":
      return { label: product ? productPart(entry, product) : "Entrada", sign: "", tone: "brass" };
    case "ajuste":
      return { label: product ? `Ajuste · ${productPart(entry, product)}` : "Ajuste de estoque", sign: "", tone: "brass" };
    case "perda":
      return { label: product ? `Perda · ${productPart(entry, product)}` : "Perda", sign: "-", tone: "red" };
    case "despesa":
      return { label: `${entry.categoria ?? ""}${entry.description ? ` · ${entry.description}` : ""}`, sign: "-", tone: "red" };
    case "cancelamento": {
      const qty = entry.qty ?? 0;
      return { label: `Venda cancelada${qty > 0 ? ` · ${formatQuantity(qty)} ${qty === 1 ? "item" : "itens"}` : ""}`, sign: "-", tone: "red" };
    }
    default:
      return { label: product ? productPart(entry, product) : String(entry.type), sign: "", tone: "brass" };
  }
}
