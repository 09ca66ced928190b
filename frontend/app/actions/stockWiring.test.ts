import { describe, expect, it } from "vitest";
import { createLeaveGuards } from "../../shell/leaveGuard";
import { dialogRoutes } from "../dialogRoutes";
import type { DialogSlotId } from "../dialogSlots";
import { createFrameActions, type FrameStore } from "../frameActions";
import { initialFrameState, type FrameState } from "../frameState";
import { tabRoutes } from "../tabRoutes";
import { unwiredProps, type WiringContext } from "../wiring";
import type { ActionRoot } from "./actionRoot";
import { createActions } from "./index";

// The groups only keep the root until an action runs; none runs here.
const actions = createActions({ store: {}, ctx: {} } as unknown as ActionRoot);
const product = { id: "p1", name: "Skol", packages: [] };

function contextWith(slots: Partial<Record<DialogSlotId, unknown>>): WiringContext {
  let state: FrameState = initialFrameState({ navigationLayout: null, shortcuts: null });
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  for (const [id, target] of Object.entries(slots)) frame.openDialog(id as DialogSlotId, target as never);
  const values = { can: () => true, activeProducts: [product], categories: [], ...actions };
  return { values, frame, state: store.get() };
}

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
