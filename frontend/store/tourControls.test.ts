import { describe, expect, it } from "vitest";
import { releaseNotesOpenCountKey, releaseNotesVersion } from "./releaseNotesOpens";
import { tourSteps } from "../domain/tourSteps";
import { MemoryStorage } from "../testing/memoryStorage";
import { initialState, type AppState } from "./state";
import { createStore } from "./store";
import { createTourControls, openReleaseNotesOrTour, releaseNotesDelayMs } from "./tourControls";

function setup(items: Record<string, string> = {}) {
  const storage = new MemoryStorage(items);
  const store = createStore<AppState>(initialState(storage));
  return { storage, store, tour: createTourControls(store, storage) };
}

const settle = (ms = 0) => new Promise((ok) => setTimeout(ok, ms));

describe("the tour's switches", () => {
  it("has twenty steps, the sixteen tabs between the welcome and the operator card", () => {
    expect(tourSteps).toHaveLength(20);
    expect(tourSteps.map((s) => s.id).slice(0, 3)).toEqual(["welcome", "tab-delivery", "tab-dashboard"]);
    expect(tourSteps.map((s) => s.id).slice(16)).toEqual(["tab-pedidos", "operator", "config", "done"]);
    expect(tourSteps.find((s) => s.id === "tab-delivery")).toMatchObject({ title: "Orvane", text: "" });
  });

  it("starts at the welcome, never goes below it, and finishes on the last step's next", () => {
    const { store, storage, tour } = setup();
    store.set({ tourPending: true });
    tour.startTour();
    expect(store.get()).toMatchObject({ tourStep: 0, tourPending: false });
    tour.previousTourStep();
    expect(store.get().tourStep).toBe(0);
    for (let i = 0; i < tourSteps.length - 1; i++) tour.nextTourStep();
    expect(store.get().tourStep).toBe(tourSteps.length - 1);
    expect(storage.getItem("quintavo-tour-done")).toBeNull();
    tour.nextTourStep();
    expect(store.get().tourStep).toBeNull();
    expect(storage.getItem("quintavo-tour-done")).toBe("1");
  });

  it("counts a skip as finishing", () => {
    const { store, storage, tour } = setup();
    tour.startTour();
    tour.nextTourStep();
    tour.finishTour();
    expect(store.get().tourStep).toBeNull();
    expect(storage.getItem("quintavo-tour-done")).toBe("1");
  });

  it("starts a pending tour when the release notes close", () => {
    const { store, tour } = setup();
    tour.showReleaseNotes();
    store.set({ tourPending: true });
    tour.closeReleaseNotes();
    expect(store.get()).toMatchObject({ releaseNotesOpen: false, tourPending: false, tourStep: 0 });
  });
});

describe("the automatic release notes", () => {
  const key = releaseNotesOpenCountKey(releaseNotesVersion);

  // [running version (a rejection when null), stored counter, opens, counter after]
  it.each<[string | null, string | null, boolean, string | null]>([
    ["1.1.81", null, false, null],
    ["1.1.72", null, true, "1"],
    ["1.1.72", "2", true, "3"],
    ["1.1.72", "3", false, "3"],
    ["1.1.72", "abc", true, "1"],
    ["1.1.72", "-4", true, "1"],
    ["", "1", true, "2"],
    [null, null, true, "1"],
  ])("running %j with the counter at %j: opens %s", async (version, stored, opens, after) => {
    const { store, storage, tour } = setup(stored === null ? {} : { [key]: stored });
    store.set({ tourPending: true });
    const getVersion = () => (version === null ? Promise.reject("sem versão") : Promise.resolve(version));
    openReleaseNotesOrTour(store, storage, getVersion, tour);
    await settle();
    expect(storage.getItem(key)).toBe(after);
    expect(store.get().releaseNotesOpen).toBe(false);
    if (opens) {
      expect(store.get().tourStep).toBeNull(); // the tour waits for the notes
      await settle(releaseNotesDelayMs + 50);
      expect(store.get().releaseNotesOpen).toBe(true);
    } else {
      expect(store.get().tourStep).toBe(0);
    }
  });

  it("opens nothing when stopped before the delay", async () => {
    const { store, storage, tour } = setup();
    const stop = openReleaseNotesOrTour(store, storage, async () => releaseNotesVersion, tour);
    await settle();
    stop();
    await settle(releaseNotesDelayMs + 50);
    expect(store.get().releaseNotesOpen).toBe(false);
  });

  it("does not start a tour that is not pending", async () => {
    const { store, storage, tour } = setup();
    openReleaseNotesOrTour(store, storage, async () => "1.1.81", tour);
    await settle();
    expect(store.get().tourStep).toBeNull();
  });
});
