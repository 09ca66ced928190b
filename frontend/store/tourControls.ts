// The guided tour's and the release notes' switches on the root's state, and
// what the root does about them once the data has loaded: the release notes
// open by themselves (at most three times, only in the version they
// describe), or else a pending first-run tour starts.
import { writeText } from "../host/storage";
import { claimAutoOpen } from "./releaseNotesOpens";
import { tourSteps } from "../domain/tourSteps";
import { tourDoneKey } from "./preferences";
import type { AppState } from "./state";
import type { Store } from "./store";

export const releaseNotesDelayMs = 500;

export interface TourControls {
  startTour(): void;
  finishTour(): void;
  nextTourStep(): void;
  previousTourStep(): void;
  showReleaseNotes(): void;
  closeReleaseNotes(): void;
}

export function createTourControls(store: Store<AppState>, storage: Storage): TourControls {
  const last = tourSteps.length - 1;
  function startTour() {
    store.set({ tourPending: false, tourStep: 0 });
  }
  function finishTour() {
    store.set({ tourStep: null });
    // A refusing storage offers the tour again at the next start.
    writeText(storage, tourDoneKey, "1");
  }
  return {
    startTour,
    finishTour,
    nextTourStep() {
      const step = store.get().tourStep;
      if (step === null) return;
      if (step >= last) finishTour();
      else store.set({ tourStep: step + 1 });
    },
    previousTourStep() {
      const step = store.get().tourStep;
      if (step === null) return;
      store.set({ tourStep: Math.max(0, step - 1) });
    },
    showReleaseNotes: () => store.set({ releaseNotesOpen: true }),
    closeReleaseNotes() {
      store.set({ releaseNotesOpen: false });
      if (store.get().tourPending) startTour();
    },
  };
}

/**
 * Run once when the data has loaded: opens the release notes 500 ms later
 * when this start may, else starts a pending tour. Answers the stop, which
 * cancels a pending opening.
 */
export function openReleaseNotesOrTour(
  store: Store<AppState>,
  storage: Storage,
  getAppVersion: () => Promise<string>,
  tour: Pick<TourControls, "startTour">,
): () => void {
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  getAppVersion()
    .catch(() => null)
    .then((version) => {
      if (stopped) return;
      if (claimAutoOpen(storage, typeof version === "string" ? version : null)) {
        timer = setTimeout(() => {
          if (!stopped) store.set({ releaseNotesOpen: true });
        }, releaseNotesDelayMs);
      } else if (store.get().tourPending) {
        tour.startTour();
      }
    });
  return () => {
    stopped = true;
    if (timer !== undefined) clearTimeout(timer);
  };
}
