// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { VirtualList, wholeListLimit } from "./VirtualList";

afterEach(cleanup);

const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `r${i}`, label: `Linha ${i + 1}` }));

/** Drawn in a scrolling area 600 px tall (the document lays nothing out, so its size is given). */
function drawn(n: number): string[] {
  const area = document.createElement("div");
  area.style.overflowY = "auto";
  Object.defineProperties(area, { clientHeight: { value: 600 }, clientWidth: { value: 800 }, scrollHeight: { value: 400_000 } });
  document.body.append(area);
  render(
    <VirtualList label="Lista" items={rows(n)} itemKey={(r) => r.id} estimateSize={60} gap={8} renderItem={(r, i) => <span>{`${r.label}:${i}`}</span>} />,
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
});
