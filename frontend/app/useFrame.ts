import type { Permission } from "../domain/permissions";
import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { createLayers, type Layers } from "../ui/layers";
import { createLeaveGuards, type LeaveGuards } from "../store/leaveGuard";
import { navigationLayoutKey } from "../features/navigation/navigationLayout";
import { shortcutsKey } from "../features/navigation/shortcuts";
import { createFrameActions, type FrameActions } from "./frameActions";
import { initialFrameState, type FrameState } from "./frameState";
import { createStore, type Store } from "../store/store";
import { readText, writeJson } from "../host/storage";

export interface FrameInputs {
  storage: Storage;
  can(permission: Permission): boolean;
  locked: boolean;
  notify(msg: string, type?: "success" | "error" | "info"): void;
}

export interface Frame {
  state: FrameState;
  actions: FrameActions;
  guards: LeaveGuards;
  layers: Layers;
}

function isField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT" || target.isContentEditable;
}

/**
 * The frame's store, its actions and the window's key handler. The handler
 * reads the operator, the tab and the shortcut map current at each key press.
 */
export function useFrame(inputs: FrameInputs): Frame {
  const latest = useRef(inputs);
  latest.current = inputs;

  const setup = useRef<{ store: Store<FrameState>; actions: FrameActions; guards: LeaveGuards; layers: Layers }>();
  if (!setup.current) {
    const { storage } = inputs;
    const store = createStore<FrameState>(
      initialFrameState({
        navigationLayout: readText(storage, navigationLayoutKey),
        shortcuts: readText(storage, shortcutsKey),
      }),
    );
    const guards = createLeaveGuards((question) => window.confirm(question));
    const layers = createLayers();
    const actions = createFrameActions({
      store,
      guards,
      layers,
      can: (permission) => latest.current.can(permission),
      locked: () => latest.current.locked,
      notify: (msg, type) => latest.current.notify(msg, type),
    });
    setup.current = { store, actions, guards, layers };
  }
  const { store, actions, guards, layers } = setup.current;
  const state = useSyncExternalStore(store.subscribe, store.get);

  // Written back after the first render and after every change.
  useEffect(() => writeJson(inputs.storage, navigationLayoutKey, state.navigationLayout), [inputs.storage, state.navigationLayout]);
  useEffect(() => writeJson(inputs.storage, shortcutsKey, state.shortcuts), [inputs.storage, state.shortcuts]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const taken = actions.keyDown({
        key: event.key,
        target: isField(event.target) ? "field" : "other",
        ctrl: event.ctrlKey,
        alt: event.altKey,
        meta: event.metaKey,
        shift: event.shiftKey,
      });
      if (taken) event.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [actions]);

  return useMemo(() => ({ state, actions, guards, layers }), [state, actions, guards, layers]);
}
