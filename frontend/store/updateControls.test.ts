import { describe, expect, it } from "vitest";
import { progressTracker, type AvailableUpdate, type DownloadEvent } from "../host/updater";
import { MemoryStorage } from "../testing/memoryStorage";
import { initialState, type AppState } from "./state";
import { createStore } from "./store";
import { createUpdateControls, silentUpdateCheck } from "./updateControls";

function setup(check: () => Promise<AvailableUpdate | null> = async () => null) {
  const store = createStore<AppState>(initialState(new MemoryStorage()));
  const seen: string[] = [];
  store.subscribe(() => {
    const u = store.get().updateState;
    seen.push(u.status === "downloading" ? `downloading ${u.progress}` : u.status);
  });
  return { store, seen, controls: createUpdateControls(store, { checkForUpdate: check }) };
}

/** An update whose download streams `events` through the real progress fold. */
function updateStreaming(events: DownloadEvent[], failure?: string): AvailableUpdate {
  return {
    version: "1.2.0",
    body: "",
    async download(onProgress) {
      const track = progressTracker(onProgress);
      for (const event of events) track(event);
      if (failure) throw failure;
    },
  };
}

describe("installUpdate", () => {
  it.each<[string, DownloadEvent[], string[]]>([
    [
      "a download without a length shows 0 % until it ends",
      [{ event: "Started", data: { contentLength: null } }, { event: "Progress", data: { chunkLength: 200 } }, { event: "Finished" }],
      ["downloading 0", "downloading 0", "downloading 0", "downloading 0", "ready"],
    ],
    [
      "800 bytes show 25 % after 200",
      [
        { event: "Started", data: { contentLength: 800 } },
        { event: "Progress", data: { chunkLength: 200 } },
        { event: "Progress", data: { chunkLength: 600 } },
        { event: "Finished" },
      ],
      ["downloading 0", "downloading 0", "downloading 25", "downloading 100", "downloading 100", "ready"],
    ],
  ])("%s", async (_case, events, expected) => {
    const { seen, controls } = setup();
    await controls.installUpdate(updateStreaming(events));
    expect(seen).toEqual(expected);
  });

  it("ends in error with the failure's text", async () => {
    const { store, controls } = setup();
    await controls.installUpdate(updateStreaming([{ event: "Started", data: { contentLength: 10 } }], "Assinatura inválida"));
    expect(store.get().updateState).toEqual({ status: "error", message: "Assinatura inválida" });
  });
});

describe("checkUpdates", () => {
  it.each<[string, () => Promise<AvailableUpdate | null>, Record<string, unknown>]>([
    ["no release", async () => null, { status: "none" }],
    ["a release", async () => updateStreaming([]), { status: "available" }],
    ["a failure", () => Promise.reject("Sem conexão"), { status: "error", message: "Sem conexão" }],
  ])("%s", async (_case, check, expected) => {
    const { store, seen, controls } = setup(check);
    await controls.checkUpdates();
    expect(seen[0]).toBe("checking");
    expect(store.get().updateState).toMatchObject(expected);
  });

  it("the silent check sets only an available release, and ignores failures", async () => {
    const quiet = setup(() => Promise.reject("Sem conexão"));
    silentUpdateCheck(quiet.store, { checkForUpdate: () => Promise.reject("Sem conexão") });
    await new Promise((ok) => setTimeout(ok, 0));
    expect(quiet.store.get().updateState).toEqual({ status: "idle" });
    const update = updateStreaming([]);
    const found = setup();
    silentUpdateCheck(found.store, { checkForUpdate: async () => update });
    await new Promise((ok) => setTimeout(ok, 0));
    expect(found.store.get().updateState).toEqual({ status: "available", update });
  });
});
