import { describe, expect, it } from "vitest";
import { dialogRoutes } from "../../app/dialogRoutes";
import type { DialogSlotId } from "../dialogSlots";
import { tabRoutes } from "../../app/tabRoutes";
import { wireProps } from "../../app/wiring";
import { wiringContextWith as contextWith } from "./testing/wiringContext";

const actions = contextWith({}).values as Record<string, unknown>;

describe("the sale and quote screens' callbacks", () => {
  it.each([
    ["vendas", "onCancel", "cancelSale"],
    ["orcamentos", "onCancel", "cancelQuote"],
    ["orcamentos", "onDelete", "removeQuote"],
    ["orcamentos", "onToggleFollowUp", "toggleQuoteFollowUp"],
  ])("tab %s's %s is %s", (tab, prop, action) => {
    expect(actions[action]).toEqual(expect.any(Function));
    expect(wireProps(tabRoutes[tab].props, contextWith({}))[prop]).toBe(actions[action]);
  });

  it("the point of sale saves through registerSale, a new quote through saveQuote", () => {
    expect(wireProps(dialogRoutes.sale.props, contextWith({ sale: true })).onSave).toBe(actions.registerSale);
    const form = contextWith({ quoteForm: { duplicateFrom: null, editing: null } });
    expect(wireProps(dialogRoutes.quoteForm.props, form).onSave).toBe(actions.saveQuote);
  });

  it.each([
    ["quoteForm", { duplicateFrom: null, editing: { id: "q1" } }, "onSave"],
    ["quoteConversion", { id: "q1" }, "onConfirm"],
  ] as [DialogSlotId, unknown, string][])("dialog %s opened on %j gets its %s from the actions", (id, target, prop) => {
    expect(wireProps(dialogRoutes[id].props, contextWith({ [id]: target }))[prop]).toEqual(expect.any(Function));
  });
});
