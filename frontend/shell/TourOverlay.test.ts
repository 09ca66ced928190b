import { describe, expect, it } from "vitest";
import { cardPlacement, highlightOf } from "./TourOverlay";

describe("the tour card's placement", () => {
  it.each([
    // a sidebar tab at the left: right of it, top kept 16 px from the window's top
    ["room at the right", { top: 2, left: 10, width: 200, height: 30 }, 1280, { top: 16, left: 226 }],
    // exactly 344 px free is not enough: below
    ["344 px free", { top: 100, left: 600, width: 336, height: 40 }, 1280, { top: 156, left: 600 }],
    // a target at the right edge of a narrow window: below, 16 px from the right edge
    ["right edge, narrow window", { top: 50, left: 880, width: 100, height: 30 }, 1000, { top: 96, left: 664 }],
    ["left of 16 px", { top: 50, left: 4, width: 900, height: 30 }, 1000, { top: 96, left: 16 }],
  ])("%s", (_case, highlight, width, expected) => {
    expect(cardPlacement(highlight, width)).toEqual(expected);
  });

  it("grows the target by 8 px on every side", () => {
    expect(highlightOf({ top: 20, left: 30, width: 100, height: 40 })).toEqual({ top: 12, left: 22, width: 116, height: 56 });
  });
});
