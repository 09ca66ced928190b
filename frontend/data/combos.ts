// Combos: several products sold together at one price.
import type { SqlStatement } from "../host/sql";
import { handleOf, type Db } from "./db";
import { newUuid } from "../domain/ids";
import type { Combo, ComboItem, Row } from "../domain/records";

export const COMBO_INVALID = "Confira o nome e o preço do combo antes de salvar.";
export const COMBO_WITHOUT_ITEMS = "Adicione pelo menos um produto válido ao combo.";

/** Combos by name, each with its items in the order they were read. */
export async function listCombos(db?: Db): Promise<Combo[]> {
  const handle = await handleOf(db);
  const combos = await handle.select("SELECT * FROM combos ORDER BY name ASC");
  const items = await handle.select("SELECT * FROM combo_items");
  const byCombo = new Map<string, ComboItem[]>();
  for (const item of items) {
    const list = byCombo.get(item.combo_id as string) ?? [];
    list.push({ productId: item.product_id as string, qty: item.qty as number });
    byCombo.set(item.combo_id as string, list);
  }
  return combos.map((row: Row) => ({
    id: row.id as string,
    name: row.name as string,
    price: row.price as number,
    createdAt: row.created_at as string,
    items: byCombo.get(row.id as string) ?? [],
  }));
}

function positiveNumber(value: unknown): number | null {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? n : null;
}

/** The combo's name, price and valid items as they are written, or the refusal; checked before any write. */
export function checkedCombo(combo: Partial<Combo>): Pick<Combo, "id" | "name" | "price" | "items"> {
  const name = String(combo.name ?? "").trim();
  const price = positiveNumber(combo.price);
  if (!combo.id || !name || price === null) throw new Error(COMBO_INVALID);
  const items = (Array.isArray(combo.items) ? combo.items : [])
    .filter((item) => item && item.productId && positiveNumber(item.qty) !== null)
    .map((item) => ({ productId: item.productId, qty: Number(item.qty) }));
  if (items.length === 0) throw new Error(COMBO_WITHOUT_ITEMS);
  return { id: combo.id, name, price, items };
}

function comboItemsReplacement(comboId: string, items: ComboItem[]): SqlStatement[] {
  return [
    { query: "DELETE FROM combo_items WHERE combo_id = $1", values: [comboId] },
    ...items.map((item) => ({
      query: "INSERT INTO combo_items (id, combo_id, product_id, qty) VALUES ($1, $2, $3, $4)",
      values: [newUuid(), comboId, item.productId, Number(item.qty)],
    })),
  ];
}

/** The combo and its items in one write, all or nothing (inside `db`'s transaction when it has one). */
export async function insertCombo(combo: Partial<Combo>, db?: Db): Promise<void> {
  const { id, name, price, items } = checkedCombo(combo);
  await (await handleOf(db)).batch([
    {
      query: "INSERT INTO combos (id, name, price, created_at) VALUES ($1, $2, $3, $4)",
      values: [id, name, price, combo.createdAt ?? null],
    },
    ...comboItemsReplacement(id, items),
  ]);
}

/** Writes the name and price (`created_at` stays) and replaces the items. */
export async function updateCombo(combo: Partial<Combo>, db?: Db): Promise<void> {
  const { id, name, price, items } = checkedCombo(combo);
  await (await handleOf(db)).batch([
    { query: "UPDATE combos SET name = $1, price = $2 WHERE id = $3", values: [name, price, id] },
    ...comboItemsReplacement(id, items),
  ]);
}

export async function deleteCombo(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).batch([
    { query: "DELETE FROM combo_items WHERE combo_id = $1", values: [id] },
    { query: "DELETE FROM combos WHERE id = $1", values: [id] },
  ]);
}
