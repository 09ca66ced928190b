// @vitest-environment jsdom
// Dragging the dashboard's blocks, as the screen handles the events: a drop on
// a block goes before it, a drop on a column's free space goes to its end.
import { cleanup, fireEvent, render, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createAppRoot } from "../../../store/root";
import { createActions } from "../../../store/actions";
import { createActionRoot, createFrameHolder } from "../../../store/actions/actionRoot";
import type { FrameActions } from "../../../app/frameActions";
import { initialFrameState } from "../../../app/frameState";
import { TabScreen } from "../../../app/TabScreen";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { useRootShop } from "../../../testing/shops";

class NoResize {
  observe() {}
  unobserve() {}
  disconnect() {}
}

beforeEach(() => {
  window.localStorage.clear();
  (globalThis as { ResizeObserver?: unknown }).ResizeObserver ??= NoResize;
});
afterEach(cleanup);

/** The dashboard as the frame wires it, on an empty shop's root. */
function Dashboard() {
  const shop = useRootShop(dashboardRoot, dashboardActions);
  const frame = { navigate: () => true, openDialog: () => undefined } as unknown as FrameActions;
  const frameState = { ...initialFrameState({ navigationLayout: null, shortcuts: null }), activeTab: "dashboard" };
  return <TabScreen shop={{ ...shop, can: () => true, frame, frameState }} />;
}
const dashboardRoot = createAppRoot({ storage: new MemoryStorage() });
const dashboardActions = createActions(createActionRoot(dashboardRoot, createFrameHolder().port));

const columns = (container: HTMLElement) =>
  [...container.querySelectorAll<HTMLElement>("[data-column]")].map((c) => [...c.querySelectorAll<HTMLElement>("[data-block]")].map((b) => b.dataset.block));

/** Presses the block's handle and starts its drag, as a mouse does. */
function startDrag(container: HTMLElement, id: string): DataTransfer {
  const data = new Map<string, string>();
  const dataTransfer = { setData: (k: string, v: string) => data.set(k, v), getData: (k: string) => data.get(k) ?? "", effectAllowed: "", dropEffect: "" };
  fireEvent.mouseDown(container.querySelector(`[data-drag-handle=${id}]`)!);
  fireEvent.dragStart(container.querySelector(`[data-block=${id}]`)!, { dataTransfer });
  return dataTransfer as unknown as DataTransfer;
}

describe("dragging a dashboard block", () => {
  // The essential view shows [meta, estoque] and [tendencia, movimentacoes].
  it.each([
    ["onto the free space of the other column: to its end", "meta", "[data-column='1']", [["estoque"], ["tendencia", "movimentacoes", "meta"]]],
    ["onto the free space of its own column: to its end", "meta", "[data-column='0']", [["estoque", "meta"], ["tendencia", "movimentacoes"]]],
    ["onto a block: just before it, not again to the column's end", "estoque", "[data-block='tendencia']", [["meta"], ["estoque", "tendencia", "movimentacoes"]]],
    ["onto itself: nothing moves", "estoque", "[data-block='estoque']", [["meta", "estoque"], ["tendencia", "movimentacoes"]]],
  ])("%s", (_case, dragged, target, expected) => {
    const { container } = render(<Dashboard />);
    expect(columns(container)).toEqual([["meta", "estoque"], ["tendencia", "movimentacoes"]]);
    const dataTransfer = startDrag(container, dragged);
    const over = container.querySelector<HTMLElement>(target)!;
    fireEvent.dragOver(over, { dataTransfer });
    fireEvent.drop(over, { dataTransfer });
    expect(columns(container)).toEqual(expected);
    // Kept for the next visit.
    cleanup();
    expect(columns(render(<Dashboard />).container)).toEqual(expected);
  });
});

describe("a pinned block", () => {
  it("keeps its pin when another block is dropped above it, on screen and in storage", () => {
    const { container } = render(<Dashboard />);
    const block = (id: string) => within(container.querySelector<HTMLElement>(`[data-block=${id}]`)!);
    fireEvent.click(block("movimentacoes").getByRole("button", { name: "Fixar no topo" }));
    expect(columns(container)[1]).toEqual(["movimentacoes", "tendencia"]);

    const dataTransfer = startDrag(container, "estoque");
    const target = container.querySelector<HTMLElement>("[data-block=movimentacoes]")!;
    fireEvent.dragOver(target, { dataTransfer });
    fireEvent.drop(target, { dataTransfer });
    expect(columns(container)).toEqual([["meta"], ["estoque", "movimentacoes", "tendencia"]]);
    expect(block("movimentacoes").getByRole("button", { name: "Desafixar bloco" })).toBeTruthy();
    expect(block("estoque").getByRole("button", { name: "Fixar no topo" })).toBeTruthy();
    expect(JSON.parse(window.localStorage.getItem("quintavo-dashboard-pinned")!)).toEqual(["movimentacoes"]);
  });
});
