// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { VirtualList, wholeListLimit } from "./VirtualList";
import { overscanRows } from "./VirtualListRange";
import { bodyRow, headerRow, VirtualTable } from "./VirtualTable";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `r${i}`, label: `Linha ${i + 1}` }));

/** Drawn in a scrolling area 600 px tall (the document lays nothing out, so its size is given). */
function drawn(n: number, options: { overscan?: number; wholeUpTo?: number } = {}): string[] {
  const area = document.createElement("div");
  area.style.overflowY = "auto";
  Object.defineProperties(area, { clientHeight: { value: 600 }, clientWidth: { value: 800 }, scrollHeight: { value: 400_000 } });
  document.body.append(area);
  render(
    <VirtualList label="Lista" items={rows(n)} itemKey={(r) => r.id} estimateSize={60} gap={8} renderItem={(r, i) => <span>{`${r.label}:${i}`}</span>} {...options} />,
    { container: area },
  );
  return Array.from(screen.getByLabelText("Lista").querySelectorAll("span"), (s) => s.textContent ?? "");
}

describe("VirtualList", () => {
  it("draws a short list whole, in order, with each row's index", () => {
    expect(drawn(wholeListLimit)).toEqual(rows(wholeListLimit).map((r, i) => `${r.label}:${i}`));
  });

  it("draws only the first window of a long list, in order, and reserves the height of all rows", () => {
    const shown = drawn(5000);
    expect(shown.length).toBeGreaterThan(5);
    expect(shown.length).toBeLessThan(200); // the document measures drawn rows as 0 px, so a few more come

    expect(shown).toEqual(rows(shown.length).map((r, i) => `${r.label}:${i}`));
    expect(parseFloat(screen.getByLabelText("Lista").style.height)).toBeGreaterThan((5000 - shown.length) * 68);
  });

  describe("with rows that measure 60 px (9 fit in the area)", () => {
    const measured = () =>
      vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
        return this.dataset.index === undefined ? 0 : 60;
      });

    it.each([
      ["a long list, the default margin", 5000, {}, 9 + overscanRows],
      ["a long list, a margin of 1", 5000, { overscan: 1 }, 10],
      ["a list within the default limit", 60, {}, 60],
      ["a list over a lower limit", 60, { wholeUpTo: 4 }, 9 + overscanRows],
      ["a list at a lower limit", 4, { wholeUpTo: 4 }, 4],
      ["a list over a lower limit, a margin of 1", 60, { wholeUpTo: 4, overscan: 1 }, 10],
    ])("%s: %i rows with %o draw the first %i", (_, n, options, count) => {
      measured();
      expect(drawn(n, options)).toEqual(rows(count).map((r, i) => `${r.label}:${i}`));
    });

    it("a table windows its body the same way: rows keep their place, the table its count, spaces their height", () => {
      measured();
      const area = document.createElement("div");
      area.style.overflowY = "auto";
      Object.defineProperties(area, { clientHeight: { value: 600 }, clientWidth: { value: 800 }, scrollHeight: { value: 400_000 } });
      document.body.append(area);
      const items = rows(60);
      render(
        <VirtualTable
          label="Tabela"
          items={items}
          itemKey={(r) => r.id}
          estimateSize={60}
          columns={1}
          wholeUpTo={4}
          overscan={1}
          head={<thead><tr {...headerRow}><th>Linha</th></tr></thead>}
          renderRow={(r, i, measure) => <tr key={r.id} ref={measure} {...bodyRow(i)}><td>{r.label}</td></tr>}
        />,
        { container: area },
      );
      const table = screen.getByRole("table", { name: "Tabela" });
      expect(table.getAttribute("aria-rowcount")).toBe("61");
      const body = [...table.querySelectorAll("tbody tr")];
      const drawnRows = body.filter((tr) => tr.getAttribute("aria-hidden") !== "true");
      expect(drawnRows.map((tr) => [tr.getAttribute("aria-rowindex"), tr.textContent])).toEqual(items.slice(0, 11).map((r, i) => [String(i + 2), r.label]));
      expect(body.at(-1)?.getAttribute("aria-hidden")).toBe("true");
      expect(parseFloat((body.at(-1) as HTMLElement).style.height)).toBe((60 - 11) * 60);
    });
  });
});
