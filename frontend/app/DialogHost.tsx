import { dialogRoutes } from "./dialogRoutes";
import { dialogSlotOrder, isSlotOpen } from "../store/dialogSlots";
import { ScreenBoundary } from "./ScreenBoundary";
import { wireProps, type WiringContext } from "./wiring";

/** Every dialog whose slot is set, in table order: a later one lies above an earlier one. */
export function DialogHost({ ctx }: { ctx: WiringContext }) {
  return (
    <>
      {dialogSlotOrder.map((id) => {
        if (!isSlotOpen(ctx.state.dialogs, id)) return null;
        const route = dialogRoutes[id];
        if (route.when && !route.when(ctx)) return null;
        const Dialog = route.dialog;
        const close = () => ctx.frame.closeDialog(id);
        return (
          <ScreenBoundary key={id} dialog onBack={close}>
            <Dialog {...wireProps(route.props, ctx)} onClose={close} />
          </ScreenBoundary>
        );
      })}
    </>
  );
}
