// Gives beers, energy drinks and soft drinks the usual packs of their brand as
// presentations that share the product's stock.
import { readProduct, savePackages } from "../../data/catalog";
import { newId } from "../../domain/ids";
import type { Product, ProductPackage } from "../../domain/records";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail } from "./commit";
import { packFits, packNamesOf, packTables, packUnits } from "./builtInPacks";
import { createGuard } from "./guard";

/** The product's presentations with the built-in packs it lacks appended; null when it lacks none. */
export function withBuiltInPacks(product: Product): ProductPackage[] | null {
  const table = packTables[product.categoryId];
  if (!table || String(product.brand ?? "").trim() === "") return null;
  const packages = [...(product.packages ?? [])];
  const held = new Set(packages.map((pack) => String(pack.name ?? "").toLowerCase()));
  for (const name of packNamesOf(product.brand, table)) {
    const units = packUnits(name);
    if (units < 2 || !packFits(product.name ?? "", name) || held.has(name.toLowerCase())) continue;
    held.add(name.toLowerCase());
    packages.push({
      id: newId(),
      productId: product.id,
      name,
      unitsPerPresentation: units,
      price: null,
      barcode: null,
      active: true,
      promoPrice: null,
      promoStartsAt: null,
      promoEndsAt: null,
    });
  }
  return packages.length > (product.packages?.length ?? 0) ? packages : null;
}

export function packActions(root: ActionRoot) {
  const guard = createGuard();

  async function generatePacks(): Promise<void> {
    if (!root.requirePermission("stock")) return;
    const gains = root.store.get().products.flatMap((product) => {
      const packages = withBuiltInPacks(product);
      return packages ? [{ product, packages }] : [];
    });
    if (gains.length === 0) {
      root.notify("Os packs compatíveis já estão ligados aos produtos-base");
      return;
    }
    await guard.run("generate", undefined, async () => {
      const saved = await commitOrFail(root, async (tx) => {
        const stored = new Map<string, ProductPackage[]>();
        for (const { product, packages } of gains) {
          await savePackages(product.id, packages, tx);
          stored.set(product.id, (await readProduct(product.id, tx))?.packages ?? packages);
        }
        return stored;
      });
      root.store.set((s) => ({ products: s.products.map((p) => (saved.has(p.id) ? { ...p, packages: saved.get(p.id) } : p)) }));
      const created = gains.reduce((sum, { product, packages }) => sum + packages.length - (product.packages?.length ?? 0), 0);
      const n = gains.length;
      await root.audit("gerar_packs", `${n} produto(s) recebeu(ram) apresentações de fardo/pack com estoque compartilhado`);
      root.notify(
        `${created} apresentação(ões) criada(s) em ${n} produto(s). Unidades e packs agora compartilham o mesmo estoque.`,
      );
    });
  }

  return { generatePacks };
}
