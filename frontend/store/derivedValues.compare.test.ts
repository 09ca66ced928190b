process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { DerivedCache } from "../domain/derived/memo";
import { beforeThunks } from "../domain/derived/testing/before/deriveAll";
import { comparable, differences } from "../domain/derived/testing/compare";
import { FIXTURE_NOW, fixtureShop, periodChoices } from "../domain/derived/testing/shopFixture";
import { derivedValues } from "./useDerivedValues";

const shop = fixtureShop();
const args = { customerIds: [...shop.customers.map((c) => c.id), "gone", "nobody"], sessions: shop.cashSessions };

describe("derived values against the derivations they replace", () => {
  const cases = periodChoices.flatMap((choice) =>
    Object.keys(beforeThunks({ ...shop, ...choice }, FIXTURE_NOW)).map((name) => ({ ...choice, name })),
  );

  it.each(cases)("$name, period $period $customFrom–$customTo", ({ name, ...choice }) => {
    const inputs = { ...shop, ...choice };
    const before = beforeThunks(inputs, FIXTURE_NOW) as Record<string, () => unknown>;
    const after = derivedValues(inputs, new DerivedCache(), () => FIXTURE_NOW) as unknown as Record<string, unknown>;
    expect(differences(comparable(name, before[name](), args), comparable(name, after[name], args))).toEqual([]);
  });

  it("names the same values", () => {
    const inputs = { ...shop, ...periodChoices[0] };
    expect(Object.keys(derivedValues(inputs, new DerivedCache(), () => FIXTURE_NOW)).sort()).toEqual(Object.keys(beforeThunks(inputs, FIXTURE_NOW)).sort());
  });
});
