import { mayOpenTab } from "../domain/tabs";
import { startTab } from "./frameState";
import type { Drawable } from "./route";
import { ScreenBoundary } from "./ScreenBoundary";
import type { Shop } from "./shop";
import { tabRoutes } from "./tabRoutes";

const routes: Readonly<Record<string, Drawable>> = tabRoutes;

/** The active tab's screen; empty for a tab the operator may not open or one without a screen. */
export function TabScreen({ shop }: { shop: Shop }) {
  const tab = shop.frameState.activeTab;
  if (!Object.hasOwn(routes, tab) || !mayOpenTab(tab, shop.can)) return null;
  return (
    <ScreenBoundary key={tab} onBack={() => shop.frame.navigate(startTab)}>
      {routes[tab].draw(shop)}
    </ScreenBoundary>
  );
}
