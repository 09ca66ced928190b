import { describe, expect, it } from "vitest";
import { dialogRoutes } from "../../app/dialogRoutes";
import { tabRoutes } from "../../app/tabRoutes";
import { unwiredProps } from "../../app/wiring";
import { wiringContextWith } from "./testing/wiringContext";

const product = { id: "p1", name: "Skol", packages: [] };
const contextWith = (slots: Parameters<typeof wiringContextWith>[0]) =>
  wiringContextWith(slots, { activeProducts: [product], categories: [] });

describe("the stock dialogs and file actions", () => {
  it.each([
    ["stockEntry", { product }],
    ["loss", true],
    ["nfeImport", { supplier: { name: "", cnpj: "" }, invoiceNumber: "", emissionDate: "", accessKey: "", items: [] }],
    ["labelPrint", true],
  ] as const)("%s is a dialog of its own with every prop wired", (id, target) => {
    expect(dialogRoutes[id].dialog.displayName ?? dialogRoutes[id].dialog.name).not.toMatch(/Placeholder/);
    expect(unwiredProps(dialogRoutes[id].props, contextWith({ [id]: target }))).toEqual([]);
  });

  it.each([
    ["estoque", ["onExportStock", "onImportStock", "onImportNfe", "onBulkEntrada", "onLoss", "onPrintLabels", "onEntrada"]],
    ["dashboard", ["onExportReport"]],
    ["relatorios", ["onExport"]],
  ])("tab %s gets its callbacks", (tab, props) => {
    const missing = unwiredProps(tabRoutes[tab].props, contextWith({}));
    for (const prop of props) expect(missing).not.toContain(prop);
  });
});
