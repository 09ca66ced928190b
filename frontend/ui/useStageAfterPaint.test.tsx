// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { afterNextPaint, CoverContext, createCover, useStageAfterPaint } from "./useStageAfterPaint";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** Frames that come only when `paint` is called. */
function heldFrames() {
  const waiting: FrameRequestCallback[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => waiting.push(callback));
  return { paint: () => waiting.splice(0).forEach((callback) => callback(performance.now())) };
}

const settled = async (promise: Promise<void>) => {
  let done = false;
  void promise.then(() => (done = true));
  for (let i = 0; i < 5; i++) await new Promise((ok) => setTimeout(ok, 0));
  return done;
};

describe("afterNextPaint", () => {
  it("waits for the frame, then for a task after it", async () => {
    const frames = heldFrames();
    const painted = afterNextPaint();
    expect(await settled(painted)).toBe(false);
    frames.paint();
    expect(await settled(painted)).toBe(true);
  });

  it("goes on without a frame when none comes (a hidden page), once the wait is over", async () => {
    heldFrames();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let done = false;
    void afterNextPaint().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(200);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(100);
    vi.useRealTimers();
    await new Promise((ok) => setTimeout(ok, 0));
    expect(done).toBe(true);
  });
});

function Part({ held = false }: { held?: boolean }) {
  return <span data-testid="part">{useStageAfterPaint(2, held)}</span>;
}

/** A part under a cover of its own, not covered yet. */
function renderCovered() {
  const cover = createCover();
  render(
    <CoverContext.Provider value={cover}>
      <Part />
    </CoverContext.Provider>,
  );
  return cover;
}

describe("useStageAfterPaint", () => {
  it("starts at 0 and goes one stage further after each paint, up to the last", async () => {
    const frames = heldFrames();
    const { rerender } = render(<Part />);
    const stages = [screen.getByTestId("part").textContent];
    for (let i = 0; i < 3; i++) {
      await act(async () => {
        frames.paint();
        await new Promise((ok) => setTimeout(ok, 0));
      });
      stages.push(screen.getByTestId("part").textContent);
    }
    rerender(<Part />);
    expect([...stages, screen.getByTestId("part").textContent]).toEqual(["0", "1", "2", "2", "2"]);
  });

  it("goes no further while held, and on once let go", async () => {
    const frames = heldFrames();
    const { rerender } = render(<Part />);
    const paint = () =>
      act(async () => {
        frames.paint();
        await new Promise((ok) => setTimeout(ok, 0));
      });
    await paint();
    rerender(<Part held />);
    await paint();
    await paint();
    const whileHeld = screen.getByTestId("part").textContent;
    rerender(<Part />);
    await paint();
    expect([whileHeld, screen.getByTestId("part").textContent]).toEqual(["1", "2"]);
  });

  it("goes no further while its cover is on, though nothing draws it again, and on after the paint that follows", async () => {
    const frames = heldFrames();
    const cover = renderCovered();
    const paint = () =>
      act(async () => {
        frames.paint();
        await new Promise((ok) => setTimeout(ok, 0));
      });
    const stage = () => screen.getByTestId("part").textContent;
    await paint();
    cover.set(true);
    await paint();
    await paint();
    const covered = stage();
    act(() => cover.set(false));
    const uncovered = stage();
    await paint();
    expect([covered, uncovered, stage()]).toEqual(["1", "1", "2"]);
  });

  it("shows no stage asked for before its cover came until the cover lifts", async () => {
    const frames = heldFrames();
    const cover = renderCovered();
    const stage = () => screen.getByTestId("part").textContent;
    await act(async () => {
      frames.paint();
      await new Promise((ok) => setTimeout(ok, 0));
    });
    // The next stage is asked for after this paint; the dialog opens before the draw comes.
    await act(async () => {
      frames.paint();
      for (let i = 0; i < 5; i++) await new Promise((ok) => setTimeout(ok, 0));
      cover.set(true);
    });
    const covered = stage();
    act(() => cover.set(false));
    await act(async () => {
      frames.paint();
      for (let i = 0; i < 5; i++) await new Promise((ok) => setTimeout(ok, 0));
    });
    expect([covered, stage()]).toEqual(["1", "2"]);
  });

  it("waits for a paint before each stage", async () => {
    heldFrames();
    render(<Part />);
    await act(async () => {
      for (let i = 0; i < 5; i++) await new Promise((ok) => setTimeout(ok, 0));
    });
    expect(screen.getByTestId("part").textContent).toBe("0");
  });
});
