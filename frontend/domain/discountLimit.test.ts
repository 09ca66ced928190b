import { describe, expect, it } from "vitest";
import type { CartItem } from "./cart";
import { discountLimitRefusal, discountLimitText, doseGiveAway } from "./discountLimit";
import type { DoseRequest } from "../features/sales/dose/doseRequest";
import { addDoseLines } from "../features/sales/register/cartLines";
import { indexOf, product } from "../features/sales/register/testing/saleProducts";

const whisky = product("whisky", { brand: "Old Parr", name: "12 anos", categoryId: "whisky", price: 59.9, volumeMl: 998, qty: 3 });
const energy = product("energy", { brand: "Monster", name: "2L", categoryId: "energeticos", price: 15, volumeMl: 2000, qty: 4 });
const beer = product("beer", { name: "Lata", price: 100 });
const byId = indexOf([whisky, energy, beer]);

function dose(price: number, baseMl = 150, mixerId: string | null = null): DoseRequest {
  return { baseId: "whisky", baseMl, mixerId, mixerMl: 250, secondMixerId: null, secondMixerMl: 100, iceType: "coco", price };
}

/** The cart's value at the prices it is sold for, as the sale prices it. */
const subtotalOf = (cart: readonly CartItem[]) =>
  cart.reduce((sum, line) => sum + (line.price ?? byId.get(line.productId)!.price) * line.qty, 0);

describe("the discount limit with doses", () => {
  it.each([
    // 150 ml of a 998 ml bottle at 59,90 lists at 9,00.
    ["a dose at R$ 0,01", [dose(0.01)], 0, 5, true],
    ["a dose at R$ 8,54", [dose(8.54)], 0, 5, true],
    ["a dose at R$ 8,55", [dose(8.55)], 0, 5, false],
    ["a dose at its full price", [dose(9)], 0, 0, false],
    ["a dose above its price offsets nothing", [dose(12), dose(8.54)], 0, 2, true],
    ["a mixer at price 0 is no give-away", [dose(9, 150, "energy")], 0, 0, false],
    // 0,40 given away on 18,00: past 2,1 % (R$ 0,38), though one dose alone (0,20) is within.
    ["two doses add their give-aways", [dose(8.8), dose(8.8)], 0, 2.1, true],
    ["a manual discount with a dose adds both", [dose(8.8)], 0.3, 5, true],
    ["a dose without a limit", [dose(0.01)], 0, null, false],
  ])("%s", (_name, doses, discountForLimit, limit, refused) => {
    const cart = doses.reduce<readonly CartItem[]>((c, request, i) => addDoseLines(c, byId, request, `g${i}`), []);
    const refusal = discountLimitRefusal({ limit, subtotal: subtotalOf(cart), discountForLimit, giveAway: doseGiveAway(cart, byId) });
    expect(refusal).toBe(refused ? `Seu limite de desconto é ${String(limit).replace(".", ",")}%. Peça autorização a um administrador.` : null);
  });

  it.each([
    [10, 10, null],
    [10, 10.01, "Seu limite de desconto é 10%. Peça autorização a um administrador."],
    [12.5, 12.5, null],
    [12.5, 12.51, "Seu limite de desconto é 12,5%. Peça autorização a um administrador."],
  ])("a plain sale of 100 under a %s%% limit with a discount of %s", (limit, discountForLimit, refusal) => {
    expect(discountLimitRefusal({ limit, subtotal: 100, discountForLimit, giveAway: 0 })).toBe(refusal);
  });

  it("counts each dose group once, from its spirit's line", () => {
    const cart = addDoseLines(addDoseLines([], byId, dose(5, 150, "energy"), "a"), byId, dose(8, 100), "b");
    // 9,00 − 5,00 and round2(59,90 × 100 ÷ 998) = 6,00 below 8,00: nothing.
    expect(doseGiveAway(cart, byId)).toBe(4);
  });

  it.each([
    [5, "Seu limite de desconto é 5%. Peça autorização a um administrador."],
    [2.5, "Seu limite de desconto é 2,5%. Peça autorização a um administrador."],
    [12.125, "Seu limite de desconto é 12,125%. Peça autorização a um administrador."],
  ])("a limit of %s is written as the screen shows it", (limit, text) => {
    expect(discountLimitText(limit)).toBe(text);
  });
});

describe("the discount limit in cents", () => {
  it.each([
    // 5 % of 44,38 is 2,219: R$ 2,22 is the limit, though 2,22 ÷ 44,38 is 5,002 %.
    ["5 % of 44,38 allows 2,22", 44.38, 5, 2.22, false],
    ["5 % of 44,38 refuses 2,23", 44.38, 5, 2.23, true],
    ["5 % of 10,00 allows 0,50", 10, 5, 0.5, false],
    ["5 % of 10,00 refuses 0,51", 10, 5, 0.51, true],
    // 5 % of 0,99 is 0,0495: one cent under half, rounded up to 0,05.
    ["5 % of 0,99 allows 0,05", 0.99, 5, 0.05, false],
    ["5 % of 0,99 refuses 0,06", 0.99, 5, 0.06, true],
    ["5 % of 100,00 refuses 5,01", 100, 5, 5.01, true],
    ["5,01 % typed on 44,38 is 2,22, within 5 %", 44.38, 5, 2.22, false],
    ["a limit of 5,01 % of 100,00 allows 5,01", 100, 5.01, 5.01, false],
    ["a limit of 0 refuses one cent", 44.38, 0, 0.01, true],
  ])("%s", (_name, subtotal, limit, discountForLimit, refused) => {
    const refusal = discountLimitRefusal({ limit, subtotal, discountForLimit, giveAway: 0 });
    expect(refusal === null ? "within" : "refused").toBe(refused ? "refused" : "within");
  });
});
