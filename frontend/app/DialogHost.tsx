import { dialogRoutes } from "./dialogRoutes";
import { dialogSlotOrder, isSlotOpen } from "../store/dialogSlots";
import { ScreenBoundary } from "./ScreenBoundary";
import type { Shop } from "./shop";

/** Every dialog whose slot is set, in table order: a later one lies above an earlier one. */
export function DialogHost({ shop }: { shop: Shop }) {
  return (
    <>
      {dialogSlotOrder.map((id) => {
        if (!isSlotOpen(shop.frameState.dialogs, id)) return null;
        const route = dialogRoutes[id];
        if (route.when && !route.when(shop)) return null;
        const close = () => shop.frame.closeDialog(id);
        return (
          <ScreenBoundary key={id} dialog onBack={close}>
            {route.draw(shop, close)}
          </ScreenBoundary>
        );
      })}
    </>
  );
}
