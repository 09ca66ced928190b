// The open layers of the page (dialogs, full pages, open lists) and who takes
// an Escape. The topmost layer is the newest one that has no open layer over
// it: a layer opened from inside another always lies over it. A nested one
// (opened from inside another layer, or a list that only ever closes itself)
// takes the key alone; a top-level one closes with every other top-level
// layer, and the shell then runs its own Escape.

export interface LayerEntry {
  id: number;
  /** The layer this one was opened from, or null at the top level. */
  parent: number | null;
  /** Closes alone on Escape. */
  nested: boolean;
  onEscape(): void;
}

export interface Layers {
  /** Registers an open layer; answers its removal. */
  open(entry: LayerEntry): () => void;
  /**
   * Runs one Escape: the topmost layer's alone when it is nested (answers
   * true: the key is spent), else every top-level layer's, newest first
   * (answers false: the shell's own Escape follows).
   */
  escape(): boolean;
}

export function createLayers(): Layers {
  const open = new Map<number, LayerEntry & { seq: number }>();
  let seq = 0;
  const topmost = () => {
    const parents = new Set<number | null>();
    for (const entry of open.values()) parents.add(entry.parent);
    let top: (LayerEntry & { seq: number }) | null = null;
    for (const entry of open.values()) if (!parents.has(entry.id) && (!top || entry.seq > top.seq)) top = entry;
    return top;
  };
  return {
    open(entry) {
      const held = { ...entry, seq: ++seq };
      open.set(entry.id, held);
      return () => {
        if (open.get(entry.id) === held) open.delete(entry.id);
      };
    },
    escape() {
      const top = topmost();
      if (top?.nested) {
        top.onEscape();
        return true;
      }
      const surfaces = [...open.values()].filter((e) => !e.nested).sort((a, b) => b.seq - a.seq);
      for (const entry of surfaces) entry.onEscape();
      return false;
    },
  };
}
