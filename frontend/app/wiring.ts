import type { ComponentType } from "react";
// How the frame hands values to a screen or a dialog: each prop is wired to a
// named value of the root (state, derived values, actions) or computed from
// the frame. A named value the root does not hold yet is left out.
import type { FrameActions } from "./frameActions";
import type { FrameState } from "./frameState";

export interface WiringContext {
  /** The root's state, derived values and domain actions, by the names the screens use. */
  values: Readonly<Record<string, unknown>>;
  frame: FrameActions;
  state: FrameState;
}

export type Wire = string | ((ctx: WiringContext) => unknown);

export type Wiring = Readonly<Record<string, Wire>>;

/** Props wired to the values of the same names. */
export function same(...names: string[]): Record<string, Wire> {
  return Object.fromEntries(names.map((name) => [name, name]));
}

export function wireProps(wiring: Wiring, ctx: WiringContext): Record<string, unknown> {
  const props: Record<string, unknown> = {};
  for (const [prop, wire] of Object.entries(wiring)) {
    const value = typeof wire === "string" ? ctx.values[wire] : wire(ctx);
    if (value !== undefined) props[prop] = value;
  }
  return props;
}

/** The props the wiring names and that the context could not give. */
export function unwiredProps(wiring: Wiring, ctx: WiringContext): string[] {
  const props = wireProps(wiring, ctx);
  return Object.keys(wiring).filter((prop) => !(prop in props));
}

/** A component as the wiring hands it props: by name, checked by the component's own tests. */
export function wired<P>(component: ComponentType<P>): ComponentType<Record<string, unknown>> {
  return component as unknown as ComponentType<Record<string, unknown>>;
}
