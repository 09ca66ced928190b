// A screen and the function of the shop that gives its props. Each route's
// function declares its return as the screen's props, so a prop of the wrong
// type, a missing one or one the screen does not take fails to compile.
import { createElement, type ComponentType, type ReactElement } from "react";
import type { Shop } from "./shop";

export type Props<C> = C extends ComponentType<infer P> ? P : never;

/** A dialog's props but `onClose`, which the frame gives: it clears the dialog's slot. */
export type DialogProps<C> = Omit<Props<C>, "onClose">;

/** A route as the frame draws it, whatever its screen's props. */
export interface Drawable {
  draw(shop: Shop): ReactElement;
}

export interface Route<P> extends Drawable {
  screen: ComponentType<P>;
  props(shop: Shop): P;
}

export function route<P extends object>(screen: ComponentType<P>, props: (shop: Shop) => NoInfer<P>): Route<P> {
  return { screen, props, draw: (shop) => createElement(screen, props(shop)) };
}

export interface DrawableDialog {
  /** Drawn only while this holds, whatever the slot says. */
  when?(shop: Shop): boolean;
  draw(shop: Shop, onClose: () => void): ReactElement;
}

export interface DialogRoute<P extends { onClose(): void }> extends DrawableDialog {
  dialog: ComponentType<P>;
  props(shop: Shop): Omit<P, "onClose">;
}

export function dialogRoute<P extends { onClose(): void }>(
  dialog: ComponentType<P>,
  props: (shop: Shop) => NoInfer<Omit<P, "onClose">>,
  when?: (shop: Shop) => boolean,
): DialogRoute<P> {
  return { dialog, props, when, draw: (shop, onClose) => createElement(dialog, { ...props(shop), onClose } as P) };
}
