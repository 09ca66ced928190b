import { mayOpenTab } from "../domain/tabs";
import { startTab } from "./frameState";
import { ScreenBoundary } from "./ScreenBoundary";
import { tabRoutes } from "./tabRoutes";
import { wireProps, type WiringContext } from "./wiring";

/** The active tab's screen; empty for a tab the operator may not open or one without a screen. */
export function TabScreen({ ctx, can }: { ctx: WiringContext; can(permission: string): boolean }) {
  const tab = ctx.state.activeTab;
  if (!Object.hasOwn(tabRoutes, tab) || !mayOpenTab(tab, can)) return null;
  const route = tabRoutes[tab];
  const Screen = route.screen;
  return (
    <ScreenBoundary key={tab} onBack={() => ctx.frame.navigate(startTab)}>
      <Screen {...wireProps(route.props, ctx)} />
    </ScreenBoundary>
  );
}
