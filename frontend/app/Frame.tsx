import { useEffect, useRef, type ReactNode } from "react";
import type { Operator } from "../domain/records";
import "./frame.css";
import { ToastBox, type ToastView } from "../ui/ToastBox";
import { LayerRoot } from "../ui/useLayer";
import { tourSteps } from "../domain/tourSteps";
import { LeaveGuardContext } from "../store/useLeaveGuard";
import { startTab } from "./frameState";
import { deliveryRoute, productFormRoute } from "./pageRoutes";
import { ScreenBoundary } from "./ScreenBoundary";
import { Shell } from "./Shell";
import { chooseView, viewLayers } from "./shellView";
import type { FrameActions } from "./frameActions";
import { useFrame } from "./useFrame";
import { wireProps, type WiringContext } from "./wiring";

export interface FrameProps {
  /**
   * The root's state, derived values and actions by name. It must hold `can`,
   * `notify`, `toast`, `operators`, `activeOperator` and `activeOperatorId`.
   */
  values: Readonly<Record<string, unknown>>;
  storage: Storage;
  /** The update banner under the brand header. */
  updateBanner?: ReactNode;
  /** The guided tour, over the product page, the delivery page and the shell; it waits while the page is locked. */
  tourOverlay?: ReactNode;
  /** The release notes, over the shell only. */
  releaseNotes?: ReactNode;
  /** Hands the frame's operations to the domain actions; answers the unregister. */
  onFrame?: (actions: FrameActions) => () => void;
}

const lengthOf = (value: unknown) => (Array.isArray(value) ? value.length : 0);

/** What the window shows once the shop's data is loaded: the product page, the delivery page or the shell. */
export function Frame({ values, storage, updateBanner, tourOverlay, releaseNotes, onFrame }: FrameProps) {
  const can = values.can as (permission: string) => boolean;
  const notify = values.notify as (msg: string, type?: "success" | "error" | "info") => void;
  const operator = (values.activeOperator as Operator | null | undefined) ?? null;
  const locked = operator === null && !can("settings");
  const { state, actions, guards, layers } = useFrame({ storage, can, locked, notify });
  const ctx: WiringContext = { values, frame: actions, state };
  useEffect(() => onFrame?.(actions), [onFrame, actions]);

  // A starting tour opens the sidebar; each step shows its tab when the operator may open it.
  const tourStep = (values.tourStep as number | null | undefined) ?? null;
  const tourBefore = useRef<number | null>(null);
  useEffect(() => {
    const before = tourBefore.current;
    tourBefore.current = tourStep;
    if (tourStep === null) return;
    if (before === null) actions.expandSidebar();
    const tab = tourSteps[tourStep]?.tab;
    if (tab) actions.showTourTab(tab);
  }, [tourStep, actions]);

  const view = chooseView({ dbError: "", ready: true, productFormTarget: state.productFormTarget, activeTab: state.activeTab });
  const drawn = viewLayers(view);
  const toast = values.toast as ToastView | null | undefined;

  let body: ReactNode = null;
  if (view === "productForm") {
    const Page = productFormRoute.screen;
    body = (
      <div className="product-page-shell" data-testid="product-page">
        <ScreenBoundary key={state.productFormOpening} onBack={actions.closeProductForm}>
          <Page {...wireProps(productFormRoute.props, ctx)} />
        </ScreenBoundary>
      </div>
    );
  } else if (view === "delivery") {
    const Page = deliveryRoute.screen;
    body = (
      <div className="delivery-full-page" data-testid="delivery-page">
        <ScreenBoundary onBack={() => actions.navigate(startTab)}>
          <Page {...wireProps(deliveryRoute.props, ctx)} />
        </ScreenBoundary>
      </div>
    );
  } else {
    body = (
      <Shell
        ctx={ctx}
        can={can}
        locked={locked}
        operator={operator}
        dotCounts={{ billsDueSoon: lengthOf(values.billsDueSoon), expiringProducts: lengthOf(values.expiringProducts) }}
        updateBanner={updateBanner}
      />
    );
  }

  return (
    <LeaveGuardContext.Provider value={guards}>
      <LayerRoot layers={layers}>
        {body}
        {drawn.dialogs && releaseNotes}
        {drawn.tour && !locked && tourOverlay}
        {drawn.toast && toast && <ToastBox key={toast.id} toast={toast} />}
      </LayerRoot>
    </LeaveGuardContext.Provider>
  );
}
