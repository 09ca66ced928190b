// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { recentHistoryStart } from "../../../domain/history";
import { DerivedCache } from "../../../domain/derived/memo";
import { periodFigures } from "../../../domain/derived/periodFigures";
import { rowTime } from "../../../domain/derived/saleLines";
import { SaleDays } from "../../../domain/derived/saleDays";
import { salesHistory } from "../../../domain/derived/salesHistory";
import { FIXTURE_NOW, fixtureShop } from "../../../domain/derived/testing/shopFixture";
import { memorySalesReads } from "../../../domain/derived/testing/memorySalesReads";
import { formatCount, formatCurrency } from "../../../domain/money";
import { exportWaitText, historyPendingText } from "../../../ui/HistoryPending";
import { derivedValues } from "../../../store/useDerivedValues";
import { SalesHistoryScreen, type SalesHistoryScreenProps } from "./SalesHistoryScreen";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const shop = fixtureShop();
const history = salesHistory(shop.movements, shop.salePayments);
const edge = recentHistoryStart(FIXTURE_NOW);
/** The shop as start-up holds it before the older history is in: the recent rows only. */
const recentShop = {
  ...shop,
  movements: shop.movements.filter((row) => rowTime(row) >= edge),
  salePayments: shop.salePayments.filter((row) => rowTime(row) >= edge),
};

/** The screen's props as the store hands them over `lists`, the older history in or not; the list reads every sale, as the database holds them. */
function storeProps(lists: typeof shop, historyLoaded: boolean) {
  const inputs = { ...lists, period: "30d" as const, customFrom: "", customTo: "", stockSearch: "", stockCategoryFilter: "all", historyLoaded };
  const d = derivedValues(inputs, new DerivedCache(), () => FIXTURE_NOW);
  return {
    reads: memorySalesReads(history, { productById: d.productById, customerById: d.customerById }),
    history: d.salesHistory,
    historyTotal: d.salesHistoryTotal,
    salesPeriod: d.salesPeriod,
    cancellations: d.salesCancellations,
    cancelledTotal: d.cancelledSalesTotal,
    productById: d.productById,
    categoryById: d.categoryById,
  } satisfies Partial<SalesHistoryScreenProps>;
}

function drawScreen(props = storeProps(shop, true)) {
  return render(<SalesHistoryScreen {...props} onCancel={() => true} onReceipt={() => {}} notify={() => {}} />);
}

/** Paints `frames` times, each frame's later stage drawn. */
async function paint(frames: FrameRequestCallback[], times = 1) {
  for (let i = 0; i < times; i++) {
    await act(async () => {
      frames.splice(0).forEach((callback) => callback(0));
      await new Promise((ok) => setTimeout(ok, 0));
    });
  }
}

/** Lets the list's page answer and be drawn. */
async function listRead() {
  await act(async () => {
    await new Promise((ok) => setTimeout(ok, 0));
  });
}

/** Frames that come only when `paint` is called. */
function heldFrames(): FrameRequestCallback[] {
  const frames: FrameRequestCallback[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  return frames;
}

/** The screen's text, every part drawn, once `period` is pressed (a custom period from `from` to `to`). */
async function shown(period: string, from = "", to = "", props = storeProps(shop, true)): Promise<string> {
  const frames = heldFrames();
  drawScreen(props);
  await paint(frames, 2);
  const periods = screen.getByRole("group", { name: "Período" });
  fireEvent.click(within(periods).getByText(period));
  if (from) fireEvent.change(screen.getByLabelText("Data inicial"), { target: { value: from } });
  if (to) fireEvent.change(screen.getByLabelText("Data final"), { target: { value: to } });
  await listRead();
  const text = document.body.textContent ?? "";
  cleanup();
  vi.unstubAllGlobals();
  return text;
}

describe("the sales history over every sale", () => {
  it.each([
    ["Tudo", "", ""],
    ["Personalizado", "2025-01-01", "2026-12-31"],
  ])("%s %s–%s reads the same from the days and products as from the sales", async (period, from, to) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(FIXTURE_NOW);
    const covers = vi.spyOn(SaleDays.prototype, "covers");
    const indexed = await shown(period, from, to);
    expect(covers).toHaveLastReturnedWith(true);
    covers.mockReturnValue(false);
    expect(indexed).toBe(await shown(period, from, to));
    expect(indexed).toContain(`${history.length} de ${history.length} vendas selecionadas`);
    // Four whole draws of the screen over the fixture's every sale: seconds each on a busy machine.
  }, 60_000);
});

describe("the sales overview's first draw", () => {
  it("draws the figures with the chart's box held, then the chart, then the panels and the list, the figures unchanged", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(FIXTURE_NOW);
    const frames = heldFrames();
    drawScreen();
    const box = document.querySelector<HTMLElement>("[data-chart=revenue]");
    const figures = () => screen.getByText("Faturamento").parentElement?.textContent;
    const first = figures();
    const parts = () => ({
      busy: box?.getAttribute("aria-busy") ?? null,
      chart: box?.querySelector(".recharts-responsive-container") !== null,
      panels: screen.queryByText("Ticket médio") !== null,
      list: document.querySelector("[data-list-count]")?.textContent ?? null,
    });
    const stages = [parts()];
    await paint(frames);
    stages.push(parts());
    await paint(frames);
    stages.push(parts());
    expect(box?.style.height).toBe("240px");
    expect(document.querySelector("[data-chart=revenue]")).toBe(box);
    expect(stages.map(({ list, ...rest }) => ({ ...rest, list: list !== null }))).toEqual([
      { busy: "true", chart: false, panels: false, list: false },
      { busy: null, chart: true, panels: false, list: false },
      { busy: null, chart: true, panels: true, list: true },
    ]);
    expect(stages[2].list).toMatch(/^[1-9]\d* de [1-9]\d* vendas selecionadas$/);
    expect(figures()).toBe(first);
  });
});

describe("the sales history while the older history is read", () => {
  const total = history.reduce((sum, sale) => sum + sale.total, 0);
  const headerLine = `${formatCount(history.length)} vendas registradas · ${formatCurrency(total)} em histórico`;

  /** Draws the screen over the recent rows, presses the period, then hands it the whole history. */
  async function early(period: string, from: string, to: string) {
    const frames = heldFrames();
    const drawn = drawScreen(storeProps(recentShop, false));
    await paint(frames, 2);
    fireEvent.click(within(screen.getByRole("group", { name: "Período" })).getByText(period));
    if (from) fireEvent.change(screen.getByLabelText("Data inicial"), { target: { value: from } });
    if (to) fireEvent.change(screen.getByLabelText("Data final"), { target: { value: to } });
    await listRead();
    const text = document.body.textContent ?? "";
    const list = document.querySelector("[data-sales-list]")?.textContent ?? "";
    const exports = ["CSV", "PDF"].map((name) => screen.getByRole("button", { name }) as HTMLButtonElement);
    const waitShown = document.querySelector("[data-export-wait]")?.textContent ?? null;
    const exportState = exports.map((button) => ({ disabled: button.disabled, title: button.title }));
    drawn.rerender(<SalesHistoryScreen {...storeProps(shop, true)} onCancel={() => true} onReceipt={() => {}} notify={() => {}} />);
    await paint(frames, 2);
    const released = document.body.textContent ?? "";
    cleanup();
    vi.unstubAllGlobals();
    return { text, list, exportState, waitShown, released };
  }

  it.each([
    ["Hoje", "", "", false],
    ["7 dias", "", "", false],
    ["30 dias", "", "", false],
    ["Personalizado", "2026-02-01", "2026-03-31", false],
    ["Tudo", "", "", true],
    // Across the 60-day edge.
    ["Personalizado", "2026-01-20", "2026-02-10", true],
  ])("%s %s–%s: waiting %s", async (period, from, to, waits) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(FIXTURE_NOW);
    const loaded = await shown(period, from, to);
    const { text, list, exportState, waitShown, released } = await early(period, from, to);
    expect(loaded).toContain(headerLine);
    // Once the older history is in, the screen reads as one drawn over the whole history from the start.
    expect(released).toBe(loaded);
    if (waits) {
      // The header, the figures and the list's count wait, and no amount or count is shown in their place;
      // the list, read from the database, shows its sales at once.
      expect(text.split(historyPendingText).length - 1).toBe(3);
      expect(list).not.toBe("");
      expect(released).toContain(list);
      expect(text.replace(list, "")).not.toContain("R$");
      expect(text).not.toMatch(/vendas? (no período|selecionadas?|registradas)/);
      expect(exportState).toEqual([{ disabled: true, title: exportWaitText }, { disabled: true, title: exportWaitText }]);
      expect(waitShown).toBe(exportWaitText);
    } else {
      // Only the header's line over every sale waits; the period's figures, panels and list are the whole history's.
      expect(text).toBe(loaded.replace(headerLine, historyPendingText));
      expect(exportState).toEqual([{ disabled: false, title: "" }, { disabled: false, title: "" }]);
      expect(waitShown).toBeNull();
    }
  }, 60_000);

  it("shows every sale's figures once the history is in, as the plain sums over the sales give them", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(FIXTURE_NOW);
    const { metrics } = periodFigures(history, [], storeProps(shop, true).productById);
    const { released } = await early("Tudo", "", "");
    expect(released).toContain(`${formatCurrency(metrics.revenue)}${formatCount(metrics.count)} vendas no período`);
    expect(released).toContain(`${formatCurrency(metrics.profit)}Receita menos ${formatCurrency(metrics.cogs)}`);
    expect(released).toContain(`${history.length} de ${history.length} vendas selecionadas`);
  }, 60_000);
});
