import { describe, expect, it } from "vitest";
import { dialogRoutes } from "../../app/dialogRoutes";
import type { DialogSlotId } from "../dialogSlots";
import { tabRoutes } from "../../app/tabRoutes";
import { wireProps } from "../../app/wiring";
import { wiringContextWith as contextWith } from "./testing/wiringContext";

describe("the finance and customer screens' callbacks", () => {
  it.each([
    ["contas", "onPay"],
    ["contas", "onDelete"],
    ["despesas", "onDelete"],
    ["recebiveis", "onUpdate"],
    ["clientes", "onDelete"],
  ])("tab %s gets %s from the actions", (tab, prop) => {
    expect(wireProps(tabRoutes[tab].props, contextWith({}))[prop]).toEqual(expect.any(Function));
  });

  it.each([
    ["bill", "new"],
    ["bill", { id: "b1" }],
    ["expense", "new"],
    ["expense", { id: "e1" }],
    ["customer", "new"],
    ["fiadoPayment", { id: "c1" }],
    ["redeemPoints", { id: "c1" }],
    ["openCash", true],
    ["cashMovement", "sangria"],
    ["closeCash", true],
  ] as [DialogSlotId, unknown][])("dialog %s opened on %j gets its onSave from the actions", (id, target) => {
    expect(wireProps(dialogRoutes[id].props, contextWith({ [id]: target })).onSave).toEqual(expect.any(Function));
  });
});
