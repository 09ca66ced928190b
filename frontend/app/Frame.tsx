import { useEffect, useMemo, useRef, type ReactNode } from "react";
import "./frame.css";
import { ToastBox } from "../ui/ToastBox";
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
import type { RootShop, Shop } from "./shop";

export interface FrameProps {
  /** The root's state, derived values, actions and setters; the frame adds its own. */
  root: RootShop;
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

/** What the window shows once the shop's data is loaded: the product page, the delivery page or the shell. */
export function Frame({ root, storage, updateBanner, tourOverlay, releaseNotes, onFrame }: FrameProps) {
  const { can, notify } = root;
  const locked = root.activeOperator === null && !can("settings");
  const { state, actions, guards, layers } = useFrame({ storage, can, locked, notify });
  const shop: Shop = useMemo(() => ({ ...root, frame: actions, frameState: state }), [root, actions, state]);
  useEffect(() => onFrame?.(actions), [onFrame, actions]);

  // Whoever signs in, or has their permissions changed, sees a tab they may open.
  const operator = root.activeOperator;
  useEffect(() => {
    if (operator) actions.leaveRefusedTab();
  }, [operator, actions]);

  // A starting tour opens the sidebar; each step shows its tab when the operator may open it.
  const tourStep = root.state.tourStep;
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
  const toast = root.state.toast;

  let body: ReactNode = null;
  if (view === "productForm") {
    body = (
      // Light in both themes: the page takes the light palette for everything inside it.
      <div className="product-page-shell" data-theme="light" data-testid="product-page">
        <ScreenBoundary key={state.productFormOpening} onBack={actions.closeProductForm}>
          {productFormRoute.draw(shop)}
        </ScreenBoundary>
      </div>
    );
  } else if (view === "delivery") {
    body = (
      <div className="delivery-full-page" data-testid="delivery-page">
        <ScreenBoundary onBack={() => actions.navigate(startTab)}>
          {deliveryRoute.draw(shop)}
        </ScreenBoundary>
      </div>
    );
  } else {
    body = (
      <Shell
        shop={shop}
        locked={locked}
        dotCounts={{ billsDueSoon: root.derived.billsDueSoon.length, expiringProducts: root.derived.expiringProducts.length }}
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
