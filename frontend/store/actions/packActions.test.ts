import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { beerPacks, normalizeBrandKey, packFits, packNamesOf, packUnits, volumeMl } from "./builtInPacks";
import { detachStockRoots, expectLotsCover, startStockRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

describe("built-in packs", () => {
  it.each([
    ["Skol Lata 350ml", 350],
    ["SKOL LATA 350ML", 350],
    ["Coca-Cola 2L", 2000],
    ["Vinho 2,5L", 2500],
    ["Água 1.5 litros", 1500],
    ["Suco 1 litro", 1000],
    ["Pack com 12 latas 350ml", 350],
    ["Fardo com 6 garrafas 2L", 2000],
    ["Petra", null],
    ["Gin 12 latas", null],
    ["Energético 250 mL", 250],
  ])("the volume of %s is %s ml", (text, ml) => {
    expect(volumeMl(text)).toBe(ml);
  });

  it.each([
    ["Skol Lata 350ml", "Pack com 12 latas 350ml", true],
    ["Skol Lata 350ml", "Pack com 15 latas 269ml", false],
    ["Coca-Cola 2L", "Fardo com 6 garrafas 2L", true],
    ["Coca-Cola 2L", "Pack com 12 garrafas PET 200ml", false],
    ["Skol Garrafa 1L", "Pack com 12 latas 350ml", false],
    ["Petra", "Pack com 12 latas 473ml", true],
  ])("%s fits %s: %s", (product, pack, fits) => {
    expect(packFits(product, pack)).toBe(fits);
  });

  it.each([
    ["Pack com 12 garrafas PET 200ml", 12],
    ["Fardo com 6 garrafas 2L", 6],
    ["Pack 269ml", 0],
  ])("%s holds %i units", (name, units) => {
    expect(packUnits(name)).toBe(units);
  });

  it.each([
    ["Stella Artois Long Neck", "stella artois"],
    ["Antarctica Original", "original"],
    ["  SKOL ", "skol"],
    ["Brahma Duplo Malte", "brahma"],
    ["Skoll", null],
  ])("the brand %s finds the row %s", (brand, row) => {
    const names = packNamesOf(brand, beerPacks);
    expect(names).toEqual(row ? beerPacks.find(([b]) => b === row)![1] : []);
  });

  it("normalises brands without accents and punctuation", () => {
    expect(normalizeBrandKey(" Guaraná  Antarctica! ")).toBe("guarana antarctica");
  });
});

describe("generatePacks on the seed catalogue", () => {
  it("gives each product the packs of its brand and volume, and a rerun writes nothing", async () => {
    const t = await startStockRoot({ seed: true });
    const named = (name: string) => t.root.store.get().products.find((p) => p.name === name)!;
    const packsBefore = await fresh.count("product_packages");
    await t.act.generatePacks();
    const packs = (name: string) => named(name).packages!.map((p) => [p.name, p.unitsPerPresentation]);
    expect(packs("Skol Lata 350ml")).toEqual([
      ["Pack com 12 latas 350ml", 12],
      ["Pack com 18 latas 350ml", 18],
      ["Caixa com 24 latas 350ml", 24],
    ]);
    expect(packs("Coca-Cola 2L")).toEqual([["Fardo com 6 garrafas 2L", 6]]);
    expect(packs("Skol Garrafa 1L")).toEqual([]);
    expect(packs("Petra")).toEqual([
      ["Pack com 12 latas 269ml", 12],
      ["Pack com 12 latas 350ml", 12],
      ["Pack com 12 latas 473ml", 12],
    ]);
    const stored = await fresh.rows<{ name: string; price: number | null; barcode: string | null; active: number }>(
      "SELECT name, price, barcode, active FROM product_packages WHERE product_id = $1 ORDER BY rowid",
      [named("Skol Lata 350ml").id],
    );
    expect(stored).toEqual(packs("Skol Lata 350ml").map(([name]) => ({ name, price: null, barcode: null, active: 1 })));
    const created = (await fresh.count("product_packages")) - packsBefore;
    const gained = t.root.store.get().products.filter((p) => (p.packages?.length ?? 0) > 0).length;
    expect(t.root.toasts.at(-1)).toBe(
      `${created} apresentação(ões) criada(s) em ${gained} produto(s). Unidades e packs agora compartilham o mesmo estoque.`,
    );
    expect(t.root.store.get().auditLogs[0]).toMatchObject({
      action: "gerar_packs",
      description: `${gained} produto(s) recebeu(ram) apresentações de fardo/pack com estoque compartilhado`,
    });
    await expectLotsCover(fresh, t.root, [named("Skol Lata 350ml").id, named("Petra").id]);

    const before = await snapshot(fresh.db);
    await t.act.generatePacks();
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe("Os packs compatíveis já estão ligados aos produtos-base");
  }, 120_000); // seeds the whole catalogue first
});
