import { useMemo } from "react";
import { restartApp } from "../host/app";
import { ReleaseNotesDialog } from "./ReleaseNotesDialog";
import { releaseNotesVersion } from "../store/releaseNotesOpens";
import { TourOverlay } from "../features/navigation/TourOverlay";
import { tourSteps } from "../domain/tourSteps";
import { UpdateBanner, type UpdateBannerState } from "./UpdateBanner";
import type { AvailableUpdate } from "../host/updater";
import type { DerivedValues } from "../store/useDerivedValues";
import { Frame, type FrameProps } from "./Frame";
import { frameValues } from "./frameValues";
import type { AppRoot } from "../store/root";
import type { AppState } from "../store/state";

export interface AppFrameProps {
  root: AppRoot;
  state: AppState;
  derived: DerivedValues;
  /** The domain actions under their names. */
  actions?: Readonly<Record<string, unknown>>;
  /** Hands the mounted frame's operations to the actions; answers the unregister. */
  onFrame?: FrameProps["onFrame"];
  /** The mounted frame's navigation, for the release notes' cards. */
  navigate?: (tab: string) => boolean;
}

type Call = (...args: never[]) => unknown;
const noop = () => undefined;

/** The frame on the root's state: what `App` shows once the shop's data is loaded. */
export function AppFrame({ root, state, derived, actions = {}, onFrame, navigate }: AppFrameProps) {
  const values = useMemo(() => frameValues(root, state, derived, actions), [root, state, derived, actions]);
  const act = (name: string) => (actions[name] as Call | undefined) ?? noop;

  const step = state.tourStep === null ? undefined : tourSteps[state.tourStep];
  const tourOverlay = step ? (
    <TourOverlay
      step={step}
      stepIndex={state.tourStep!}
      totalSteps={tourSteps.length}
      onNext={act("nextTourStep") as () => void}
      onPrev={act("previousTourStep") as () => void}
      onSkip={act("finishTour") as () => void}
    />
  ) : null;

  const closeNotes = act("closeReleaseNotes") as () => void;
  const releaseNotes = state.releaseNotesOpen ? (
    <ReleaseNotesDialog
      version={releaseNotesVersion}
      onClose={closeNotes}
      onNavigate={(tab) => {
        closeNotes();
        navigate?.(tab);
      }}
    />
  ) : null;

  const updateBanner = (
    <UpdateBanner
      state={state.updateState as UpdateBannerState}
      onInstall={act("installUpdate") as (update: AvailableUpdate) => void}
      onRestart={() => void restartApp().catch(() => undefined)}
    />
  );

  return (
    <Frame
      values={values}
      storage={root.ctx.storage}
      onFrame={onFrame}
      tourOverlay={tourOverlay}
      releaseNotes={releaseNotes}
      updateBanner={updateBanner}
    />
  );
}
