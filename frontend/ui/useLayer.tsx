import { createContext, useContext, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createLayers, type Layers } from "./layers";

interface LayerScope {
  layers: Layers;
  /** The enclosing layer, or null at the top level. */
  parent: number | null;
}

/**
 * Outside the frame (the gallery, a screen mounted alone) the layers hear
 * Escape on the window themselves while any is open; the frame passes its own
 * stack, which its key handler drives.
 */
function windowLayers(): Layers {
  const layers = createLayers();
  let count = 0;
  const onKey = (event: KeyboardEvent) => {
    if (event.key === "Escape") layers.escape();
  };
  return {
    open(entry) {
      const remove = layers.open(entry);
      if (count++ === 0) window.addEventListener("keydown", onKey);
      let removed = false;
      return () => {
        if (removed) return;
        removed = true;
        remove();
        if (--count === 0) window.removeEventListener("keydown", onKey);
      };
    },
    escape: layers.escape,
  };
}

let defaultLayers: Layers | null = null;
const defaultScope = (): LayerScope => ({ layers: (defaultLayers ??= windowLayers()), parent: null });

export const LayerContext = createContext<LayerScope | null>(null);

let nextId = 0;

export interface LayerOptions {
  /** The layer is shown; a closed one takes no key. Default true. */
  open?: boolean;
  onEscape(): void;
  /** Always closes alone (an open list), even at the top level. */
  alone?: boolean;
}

/** Registers the calling component as a layer while `open`; answers the scope its children open theirs in. */
export function useLayer({ open = true, onEscape, alone = false }: LayerOptions): LayerScope {
  const scope = useContext(LayerContext) ?? defaultScope();
  const [id] = useState(() => ++nextId);
  const latest = useRef(onEscape);
  useLayoutEffect(() => {
    latest.current = onEscape;
  });
  const nested = alone || scope.parent !== null;
  const { layers, parent } = scope;
  // A layout effect: the layer is in place before the next key press is handled.
  useLayoutEffect(() => {
    if (!open) return undefined;
    return layers.open({ id, parent, nested, onEscape: () => latest.current() });
  }, [layers, parent, id, nested, open]);
  return { layers, parent: id };
}

/** A dialog or page as a layer: Escape reaches it only when it is the topmost, and what opens inside it lies over it. */
export function Layer({ onEscape, children }: { onEscape(): void; children?: ReactNode }) {
  const scope = useLayer({ onEscape });
  return <LayerContext.Provider value={scope}>{children}</LayerContext.Provider>;
}

/** The frame's stack, for everything it draws. */
export function LayerRoot({ layers, children }: { layers: Layers; children?: ReactNode }) {
  return <LayerContext.Provider value={{ layers, parent: null }}>{children}</LayerContext.Provider>;
}
