// What the root starts about the program itself once its data has loaded:
// the silent update check, and the release notes or the pending first-run tour.
import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../data/testing/freshDb";
import type { AvailableUpdate } from "../host/updater";
import { MemoryStorage } from "../testing/memoryStorage";
import { startRoot, type TestRoot } from "../testing/rootHarness";

useFreshDb();
const roots: TestRoot[] = [];
afterEach(() => {
  while (roots.length) roots.pop()!.detach();
});

const update: AvailableUpdate = { version: "1.2.0", body: "Correções", download: async () => undefined };

async function start(storage: MemoryStorage, version: string, calls: string[]) {
  const root = await startRoot(storage, {
    updates: {
      checkForUpdate: async () => {
        calls.push("check");
        return update;
      },
      getAppVersion: async () => {
        calls.push("version");
        return version;
      },
    },
  });
  roots.push(root);
  return root;
}

describe("once the data has loaded", () => {
  it("offers the newer release and starts the first-run tour at its welcome in 1.1.81", async () => {
    const calls: string[] = [];
    const root = await start(new MemoryStorage(), "1.1.81", calls);
    await root.until((s) => s.tourStep === 0 && s.updateState.status === "available");
    expect(root.store.get()).toMatchObject({ tourPending: false, releaseNotesOpen: false, updateState: { update } });
    expect(calls.sort()).toEqual(["check", "version"]);
  });

  it("opens the release notes of 1.1.72 (after the delay the tour controls' tests check), the tour still pending", async () => {
    const calls: string[] = [];
    const storage = new MemoryStorage();
    const root = await start(storage, "1.1.72", calls);
    await root.until((s) => s.releaseNotesOpen);
    expect(root.store.get()).toMatchObject({ tourPending: true, tourStep: null });
    expect(storage.getItem("quintavo-release-notes-auto-open-1.1.72")).toBe("1");
  });

  it("starts nothing for an installation whose tour was done", async () => {
    const calls: string[] = [];
    const root = await start(new MemoryStorage({ "quintavo-tour-done": "1" }), "1.1.81", calls);
    await root.until((s) => s.updateState.status === "available");
    await new Promise((ok) => setTimeout(ok, 50));
    expect(root.store.get()).toMatchObject({ tourPending: false, tourStep: null, releaseNotesOpen: false });
    expect(calls.filter((c) => c === "version")).toHaveLength(1);
  });
});
