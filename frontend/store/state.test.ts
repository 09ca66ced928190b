import { describe, expect, it } from "vitest";
import { mapOperator } from "../data/mappers";
import { can } from "./access";
import { activeOperatorOf } from "./state";

/** Operator rows as stored: Caio the cashier and Ana the owner, who manages the team. */
const rows = (caioActive: unknown) => [
  { id: "caio", name: "Caio", role: "cashier", is_owner: 0, permissions_json: "[]", active: caioActive },
  { id: "ana", name: "Ana", role: "admin", is_owner: 1, permissions_json: "[]", active: 1 },
];

describe("the active operator", () => {
  it.each([
    ["active 1", 1, "caio", "caio", true],
    ["active NULL reads as active", null, "caio", "caio", true],
    ["active 0 is signed out", 0, "caio", null, false],
    ["nobody signed in", 1, "", null, false],
    ["an id no operator has", 1, "gone", null, false],
  ])("%s", (_name, active, activeOperatorId, expected, sells) => {
    const state = { operators: rows(active).map(mapOperator), activeOperatorId };
    expect(activeOperatorOf(state)?.id ?? null).toBe(expected);
    // Signed out while the owner manages the team: the page locks, nothing is allowed.
    expect(can(state, "sales")).toBe(sells);
  });

  it("keeps the stored id, so reactivating signs the operator in again", () => {
    const inactive = { operators: rows(0).map(mapOperator), activeOperatorId: "caio" };
    expect(activeOperatorOf(inactive)).toBeNull();
    const reactivated = { ...inactive, operators: rows(1).map(mapOperator) };
    expect(activeOperatorOf(reactivated)?.name).toBe("Caio");
  });
});
