import { describe, expect, it } from "vitest";
import { product } from "../../../domain/derived/testing/records";
import { doseCandidates, firstMixerChoices, initialSpiritId, secondMixerChoices } from "./doseCandidates";
import { isDoseMixer } from "./isDoseMixer";
import { baly, doseShop, guarana, monster, redBull } from "./testing/doseShop";

const ids = (list: readonly { id: string }[]) => list.map((p) => p.id);

describe("the mixer test", () => {
  it.each([
    ["energeticos", "Qualquer", "Coisa", true],
    ["bebidas", "RED BULL", "Tropical", true],
    ["bebidas", "Marca", "Bebida Energética", true],
    ["bebidas", "Fusion", "Lata", true],
    ["bebidas", "Marca", "Vibe Açaí", true],
    ["bebidas", "TNT", "Lata", true],
    ["bebidas", "Monster", "Mango", true],
    ["bebidas", "Baly", "Melancia", true],
    ["refrigerantes", "Antarctica", "Guaraná", false],
    ["vodka", "Smirnoff", "Vodka", false],
  ])("%s / %s %s → %s", (categoryId, brand, name, mixer) => {
    expect(isDoseMixer({ categoryId, brand, name })).toBe(mixer);
  });

  it("looks across the blank between brand and name", () => {
    expect(isDoseMixer({ categoryId: "x", brand: "Red", name: "Bull" })).toBe(true);
  });
});

describe("dose candidates and lists", () => {
  const c = doseCandidates(doseShop);

  it("offers only products with a bottle volume, filled in from the name, in catalogue order", () => {
    expect(ids(c.all)).toEqual(["guarana", "vodka", "redbull", "whisky", "baly", "monster", "gin"]);
    expect(c.byId.get("vodka")?.volumeMl).toBe(1000);
    expect(c.byId.get("gin")?.volumeMl).toBe(700);
    expect(ids(c.spirits)).toEqual(["vodka", "whisky", "gin"]);
    expect(ids(c.spiritChoices)).toEqual(ids(c.spirits));
    expect(ids(c.mixers)).toEqual(["redbull", "baly", "monster"]);
  });

  it("opens on the first spirit, else the first candidate, else nothing", () => {
    expect(initialSpiritId(c)).toBe("vodka");
    expect(initialSpiritId(doseCandidates([guarana, monster]))).toBe("guarana");
    expect(initialSpiritId(doseCandidates([product({ id: "x", name: "Sem volume" })]))).toBeNull();
  });

  it("offers every candidate as the spirit when no spirit is registered", () => {
    expect(ids(doseCandidates([guarana, monster]).spiritChoices)).toEqual(["guarana", "monster"]);
  });

  it("keeps the chosen spirit out of the first mixers and the first mixer out of the second", () => {
    expect(ids(firstMixerChoices(c, "vodka"))).toEqual(["redbull", "baly", "monster"]);
    expect(ids(firstMixerChoices(c, "baly"))).toEqual(["redbull", "monster"]);
    expect(ids(secondMixerChoices(c, "baly"))).toEqual(["redbull", "monster"]);
    expect(ids(secondMixerChoices(c, null))).toEqual(["redbull", "baly", "monster"]);
  });

  it("without any mixer, offers every candidate but the spirit as the first mixer and nothing as the second", () => {
    const plain = doseCandidates(doseShop.filter((p) => ![redBull, baly, monster].includes(p)));
    expect(ids(firstMixerChoices(plain, "vodka"))).toEqual(["guarana", "whisky", "gin"]);
    expect(secondMixerChoices(plain, "guarana")).toEqual([]);
  });
});
