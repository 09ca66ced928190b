import { memo } from "react";
import { mayOpenTab } from "../domain/tabs";
import { isSlotOpen } from "../store/dialogSlots";
import { startTab } from "./frameState";
import type { Drawable } from "./route";
import { ScreenBoundary } from "./ScreenBoundary";
import type { Shop } from "./shop";
import { tabRoutes } from "./tabRoutes";

const routes: Readonly<Record<string, Drawable>> = tabRoutes;

/** The register covers the whole window: the screen under it is not seen. */
export const covered = (shop: Shop) => isSlotOpen(shop.frameState.dialogs, "sale");

/**
 * The active tab's screen; empty for a tab the operator may not open or one
 * without a screen. While the register covers it, it stays as last drawn (a
 * sale's patch would redraw it unseen) and catches up once the register closes.
 */
export const TabScreen = memo(
  function TabScreen({ shop }: { shop: Shop }) {
    const tab = shop.frameState.activeTab;
    if (!Object.hasOwn(routes, tab) || !mayOpenTab(tab, shop.can)) return null;
    return (
      <ScreenBoundary key={tab} onBack={() => shop.frame.navigate(startTab)}>
        {routes[tab].draw(shop)}
      </ScreenBoundary>
    );
  },
  (before, after) => covered(after.shop) && before.shop.frameState.activeTab === after.shop.frameState.activeTab,
);
