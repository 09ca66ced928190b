import { describe, expect, it } from "vitest";
import { cardPlacement, highlightOf } from "./TourOverlay";

describe("the tour card's placement", () => {
  const card = 190; // a step card with a two-line text
  it.each([
    // a sidebar tab at the left: right of it, top kept 16 px from the window's top
    ["room at the right", { top: 2, left: 10, width: 200, height: 30 }, [1280, 800], { top: 16, left: 226 }],
    // exactly 344 px free is not enough: below
    ["344 px free", { top: 100, left: 600, width: 336, height: 40 }, [1280, 800], { top: 156, left: 600 }],
    // a target at the right edge of a narrow window: below, 16 px from the right edge
    ["right edge, narrow window", { top: 50, left: 880, width: 100, height: 30 }, [1000, 800], { top: 96, left: 664 }],
    ["left of 16 px", { top: 50, left: 4, width: 900, height: 30 }, [1000, 800], { top: 96, left: 16 }],
    // a low sidebar tab at 1366 × 768: beside it, lifted to end 16 px above the bottom
    ["low tab at 1366 × 768", { top: 690, left: 4, width: 280, height: 44 }, [1366, 768], { top: 562, left: 300 }],
    // the operator card at the bottom of a 1024 × 600 window
    ["operator card at 1024 × 600", { top: 520, left: 4, width: 280, height: 64 }, [1024, 600], { top: 394, left: 300 }],
    // below does not fit, above does: above the target
    ["no room below", { top: 500, left: 700, width: 300, height: 40 }, [1024, 600], { top: 294, left: 688 }],
    // neither below nor above fits: as low as the window allows
    ["a tall target", { top: 100, left: 700, width: 300, height: 420 }, [1024, 600], { top: 394, left: 688 }],
  ])("%s", (_case, highlight, [width, height], expected) => {
    const at = cardPlacement(highlight, { width, height }, card);
    expect(at).toEqual(expected);
    // 16 px inside on every side.
    expect(at.top).toBeGreaterThanOrEqual(16);
    expect(at.left).toBeGreaterThanOrEqual(16);
    expect(at.top + card).toBeLessThanOrEqual(height - 16);
    expect(at.left + 320).toBeLessThanOrEqual(width - 16);
  });

  it("grows the target by 8 px on every side", () => {
    expect(highlightOf({ top: 20, left: 30, width: 100, height: 40 })).toEqual({ top: 12, left: 22, width: 116, height: 56 });
  });
});
