// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { categoryById as categoriesById, productById as byId } from "../../../domain/derived/lookups";
import { salesHistory } from "../../../domain/derived/salesHistory";
import { FIXTURE_NOW, fixtureShop } from "../../../domain/derived/testing/shopFixture";
import { SaleDays } from "./saleDays";
import { SalesHistoryScreen } from "./SalesHistoryScreen";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const shop = fixtureShop();
const history = salesHistory(shop.movements, shop.salePayments);

function drawScreen() {
  return render(
    <SalesHistoryScreen
      history={history}
      productById={byId(shop.products)}
      categoryById={categoriesById(shop.categories)}
      cancelledSales={shop.cancelledSales}
      onCancel={() => true}
      onReceipt={() => {}}
      notify={() => {}}
    />,
  );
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

/** Frames that come only when `paint` is called. */
function heldFrames(): FrameRequestCallback[] {
  const frames: FrameRequestCallback[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  return frames;
}

/** The screen's text, every part drawn, once `period` is pressed (a custom period from `from` to `to`). */
async function shown(period: string, from = "", to = ""): Promise<string> {
  const frames = heldFrames();
  drawScreen();
  await paint(frames, 2);
  const periods = screen.getByRole("group", { name: "Período" });
  fireEvent.click(within(periods).getByText(period));
  if (from) fireEvent.change(screen.getByLabelText("Data inicial"), { target: { value: from } });
  if (to) fireEvent.change(screen.getByLabelText("Data final"), { target: { value: to } });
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
