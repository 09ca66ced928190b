import { describe, expect, it } from "vitest";
import { chooseView, isWideView, viewLayers } from "./shellView";

const loaded = { dbError: "", ready: true, productFormTarget: null, activeTab: "vendas" };

describe("the view that fills the window", () => {
  it.each([
    ["a start-up failure wins over everything", { ...loaded, dbError: "x", ready: false, productFormTarget: "new", activeTab: "delivery" }, "databaseError"],
    ["a failure after a load still shows the failure", { ...loaded, dbError: "x" }, "databaseError"],
    ["loading until ready", { ...loaded, ready: false, productFormTarget: "new" }, "loading"],
    ["the product form page over the delivery tab", { ...loaded, productFormTarget: "new", activeTab: "delivery" }, "productForm"],
    ["the delivery page", { ...loaded, activeTab: "delivery" }, "delivery"],
    ["the shell", loaded, "shell"],
    ["the shell for an unknown tab", { ...loaded, activeTab: "x" }, "shell"],
  ] as const)("%s", (_name, inputs, view) => {
    expect(chooseView(inputs)).toBe(view);
  });

  it("draws the toast and the tour over the three loaded views, the dialogs only over the shell", () => {
    expect(viewLayers("shell")).toEqual({ toast: true, tour: true, dialogs: true });
    expect(viewLayers("productForm")).toEqual({ toast: true, tour: true, dialogs: false });
    expect(viewLayers("delivery")).toEqual({ toast: true, tour: true, dialogs: false });
    expect(viewLayers("loading")).toEqual({ toast: false, tour: false, dialogs: false });
    expect(viewLayers("databaseError")).toEqual({ toast: false, tour: false, dialogs: false });
  });

  it("puts the dashboard and the sales tab on the wide view until the menu is opened there", () => {
    expect([isWideView("dashboard", false), isWideView("vendas", false), isWideView("estoque", false), isWideView("vendas", true)]).toEqual([
      true, true, false, false,
    ]);
  });
});
