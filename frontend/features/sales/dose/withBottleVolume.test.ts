import { describe, expect, it } from "vitest";
import { withBottleVolume } from "./withBottleVolume";

const named = (brand: string, name: string, volumeMl: number | null = null) => ({ id: "p", brand, name, volumeMl });

describe("withBottleVolume", () => {
  it.each([
    ["Smirnoff", "Vodka 1L", 1000],
    ["Coca-Cola", "Refrigerante 2 l", 2000],
    ["Red Bull", "Energético 473ml", 473],
    ["Tanqueray", "Gin 1,75 L", 1750],
    ["Absolut", "Vodka 1.5L", 1500],
    ["Baly", "Energy 2 L", 2000],
    ["Ypióca", "Cachaça 965 ML", 965],
    ["Monster", "Lata 1,1 l", 1100],
    ["Heineken", "Pack 12x350ml", 350],
    ["1L", "Marca no começo", 1000],
    ["Jack", "Daniel's 750ml. Tennessee", 750],
  ])("%s %s → %d ml", (brand, name, ml) => {
    const product = named(brand, name);
    const filled = withBottleVolume(product);
    expect(filled.volumeMl).toBe(ml);
    expect(filled).toEqual({ ...product, volumeMl: ml });
    expect(product.volumeMl).toBeNull();
  });

  it.each([
    ["no volume in the name", "Pitú", "Cachaça"],
    ["a unit running on into a word", "Vodka", "1lima"],
    ["ml running on into a word", "Gin", "750mlx"],
    ["a number without a unit", "Whisky", "12 anos"],
    ["letters before the unit", "Rum", "Lata light"],
  ])("%s: returned as it is", (_case, brand, name) => {
    const product = named(brand, name);
    expect(withBottleVolume(product)).toBe(product);
  });

  it("keeps a stored volume even when the name states another", () => {
    const product = named("Smirnoff", "Vodka 1L", 700);
    expect(withBottleVolume(product)).toBe(product);
    expect(withBottleVolume(product).volumeMl).toBe(700);
  });

  it.each([0, null, -5])("reads the name when the stored volume is %s", (stored) => {
    expect(withBottleVolume(named("Smirnoff", "Vodka 1L", stored)).volumeMl).toBe(1000);
  });

  it("passes a missing product through", () => {
    expect(withBottleVolume(undefined)).toBeUndefined();
    expect(withBottleVolume(null)).toBeNull();
  });
});
