import { useMemo } from "react";
import { restartApp } from "../host/app";
import { ReleaseNotesDialog } from "./ReleaseNotesDialog";
import { releaseNotesVersion } from "../store/releaseNotesOpens";
import { TourOverlay } from "../features/navigation/TourOverlay";
import { tourSteps } from "../domain/tourSteps";
import { UpdateBanner, type UpdateBannerState } from "./UpdateBanner";
import type { Actions } from "../store/actions";
import type { DerivedValues } from "../store/useDerivedValues";
import { Frame, type FrameProps } from "./Frame";
import { rootShopOf, settersOf } from "./shop";
import type { AppRoot } from "../store/root";
import type { AppState } from "../store/state";

export interface AppFrameProps {
  root: AppRoot;
  state: AppState;
  derived: DerivedValues;
  actions: Actions;
  /** Hands the mounted frame's operations to the actions; answers the unregister. */
  onFrame?: FrameProps["onFrame"];
  /** The mounted frame's navigation, for the release notes' cards. */
  navigate?: (tab: string) => boolean;
}

/** The frame on the root's state: what `App` shows once the shop's data is loaded. */
export function AppFrame({ root, state, derived, actions, onFrame, navigate }: AppFrameProps) {
  const set = useMemo(() => settersOf(root.store), [root]);
  const shop = useMemo(() => rootShopOf(root, state, derived, actions, set), [root, state, derived, actions, set]);

  const step = state.tourStep === null ? undefined : tourSteps[state.tourStep];
  const tourOverlay = step ? (
    <TourOverlay
      step={step}
      stepIndex={state.tourStep!}
      totalSteps={tourSteps.length}
      onNext={actions.nextTourStep}
      onPrev={actions.previousTourStep}
      onSkip={actions.finishTour}
    />
  ) : null;

  const closeNotes = actions.closeReleaseNotes;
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
      onInstall={actions.installUpdate}
      onRestart={() => void restartApp().catch(() => undefined)}
    />
  );

  return (
    <Frame
      root={shop}
      storage={root.ctx.storage}
      onFrame={onFrame}
      tourOverlay={tourOverlay}
      releaseNotes={releaseNotes}
      updateBanner={updateBanner}
    />
  );
}
