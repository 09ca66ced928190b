// A long list drawn a window at a time inside the page's own scrolling area,
// so its layout is the plain list's. Short lists are drawn whole. The row that
// holds focus stays mounted however far the list is scrolled.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState, type CSSProperties, type FocusEvent, type ReactNode } from "react";
import { mountedIndexes, overscanRows } from "./VirtualListRange";

export interface WindowOptions<T> {
  items: readonly T[];
  itemKey(item: T): string;
  /** A row's usual height in pixels, before it is measured. */
  estimateSize: number;
  /** The space between rows, in pixels. */
  gap?: number;
  /** Rows drawn beyond each edge of the view; `overscanRows` unless given. */
  overscan?: number;
  /** Lists up to this length are drawn whole; `wholeListLimit` unless given. */
  wholeUpTo?: number;
}

export interface VirtualListProps<T> extends WindowOptions<T> {
  renderItem(item: T, index: number): ReactNode;
  className?: string;
  style?: CSSProperties;
  label?: string;
  /** A `ul` of `li` rows, or `div`s with the list roles. */
  as?: "div" | "ul";
}

/** Lists up to this length are drawn whole. */
export const wholeListLimit = 80;

/**
 * The nearest ancestor that scrolls vertically, else the document's scrolling
 * element. A box that only scrolls sideways computes `overflow-y: auto` too,
 * but its content does not overflow it in height.
 */
function scrollingAncestor(node: HTMLElement | null): HTMLElement | null {
  for (let el = node?.parentElement ?? null; el; el = el.parentElement) {
    const { overflowY } = getComputedStyle(el);
    if ((overflowY === "auto" || overflowY === "scroll") && el.scrollHeight > el.clientHeight + 1) return el;
  }
  return (document.scrollingElement as HTMLElement | null) ?? null;
}

/** The child of `container` that holds `node`, if any. */
function rowOf(container: HTMLElement, node: EventTarget | null): HTMLElement | null {
  let el = node instanceof HTMLElement ? node : null;
  while (el && el.parentElement !== container) el = el.parentElement;
  return el;
}

/**
 * The window over `items` for a list whose rows are the children of the
 * element `listRef` is set on, each with `data-index`; `focus` goes on that
 * element too.
 */
export function useWindowedRows<T, E extends HTMLElement>({ items, itemKey, estimateSize, gap = 0, overscan = overscanRows }: WindowOptions<T>) {
  const listRef = useRef<E>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [offset, setOffset] = useState(0);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);

  // The list's distance from the top of the scrolling area's content; what sits above it may change height.
  useLayoutEffect(() => { // eslint-disable-line react-hooks/exhaustive-deps
    const list = listRef.current;
    const area = scroller ?? scrollingAncestor(list);
    if (!list || !area) return;
    if (area !== scroller) setScroller(area);
    const top = list.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
    if (Math.abs(top - offset) >= 1) setOffset(top);
  });

  const kept = focusedKey === null ? -1 : items.findIndex((item) => itemKey(item) === focusedKey);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scroller,
    estimateSize: () => estimateSize,
    getItemKey: (i) => itemKey(items[i]),
    gap,
    overscan,
    rangeExtractor: (range) => mountedIndexes(range, kept),
    scrollMargin: offset,
    initialRect: { width: 1024, height: 800 },
  });

  const focus = {
    onFocus: (e: FocusEvent<E>) => {
      const row = rowOf(e.currentTarget, e.target);
      const item = row ? items[Number(row.dataset.index)] : undefined;
      if (item !== undefined && itemKey(item) !== focusedKey) setFocusedKey(itemKey(item));
    },
    onBlur: (e: FocusEvent<E>) => {
      // Focus leaving the list; the window losing focus leaves it where it was.
      const list = e.currentTarget;
      if (!list.contains(e.relatedTarget as Node | null) && !list.contains(document.activeElement)) setFocusedKey(null);
    },
  };
  return { listRef, virtualizer, offset, focus };
}

export function VirtualList<T>(props: VirtualListProps<T>) {
  if (props.items.length <= (props.wholeUpTo ?? wholeListLimit)) {
    const { items, itemKey, renderItem, gap = 0, className = "", style, label, as = "div" } = props;
    const List = as;
    const Item = as === "ul" ? "li" : "div";
    return (
      <List className={`flex flex-col ${className}`} style={{ ...style, gap }} aria-label={label} role={as === "div" ? "list" : undefined}>
        {items.map((item, i) => (
          <Item key={itemKey(item)} data-index={i} role={as === "div" ? "listitem" : undefined} aria-posinset={i + 1} aria-setsize={items.length}>
            {renderItem(item, i)}
          </Item>
        ))}
      </List>
    );
  }
  return <WindowedList {...props} />;
}

function WindowedList<T>({ items, itemKey, renderItem, estimateSize, gap = 0, overscan, className = "", style, label, as = "div" }: VirtualListProps<T>) {
  const { listRef, virtualizer, offset, focus } = useWindowedRows<T, HTMLDivElement>({ items, itemKey, estimateSize, gap, overscan });
  const List = as as "div";
  const Item = as === "ul" ? "li" : "div";
  return (
    <List
      ref={listRef}
      className={className}
      aria-label={label}
      role={as === "div" ? "list" : undefined}
      style={{ ...style, boxSizing: "content-box", position: "relative", height: virtualizer.getTotalSize() }}
      {...focus}
    >
      {virtualizer.getVirtualItems().map((row) => (
        <Item
          key={row.key}
          data-index={row.index}
          role={as === "div" ? "listitem" : undefined}
          aria-posinset={row.index + 1}
          aria-setsize={items.length}
          ref={virtualizer.measureElement}
          style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${row.start - offset}px)` }}
        >
          {renderItem(items[row.index], row.index)}
        </Item>
      ))}
    </List>
  );
}
