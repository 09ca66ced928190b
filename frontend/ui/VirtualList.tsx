// A long list drawn a window at a time inside the page's own scrolling area,
// so its layout is the plain list's. Short lists are drawn whole.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";

export interface VirtualListProps<T> {
  items: readonly T[];
  itemKey(item: T): string;
  renderItem(item: T, index: number): ReactNode;
  /** A row's usual height in pixels, before it is measured. */
  estimateSize: number;
  /** The space between rows, in pixels. */
  gap?: number;
  className?: string;
  label?: string;
}

/** Lists up to this length are drawn whole. */
export const wholeListLimit = 80;

/** The nearest ancestor that scrolls vertically, else the document's scrolling element. */
function scrollingAncestor(node: HTMLElement | null): HTMLElement | null {
  for (let el = node?.parentElement ?? null; el; el = el.parentElement) {
    const { overflowY } = getComputedStyle(el);
    if (overflowY === "auto" || overflowY === "scroll") return el;
  }
  return (document.scrollingElement as HTMLElement | null) ?? null;
}

export function VirtualList<T>(props: VirtualListProps<T>) {
  if (props.items.length <= wholeListLimit) {
    const { items, itemKey, renderItem, gap = 0, className = "", label } = props;
    return (
      <div className={`flex flex-col ${className}`} style={{ gap }} aria-label={label}>
        {items.map((item, i) => <div key={itemKey(item)}>{renderItem(item, i)}</div>)}
      </div>
    );
  }
  return <WindowedList {...props} />;
}

function WindowedList<T>({ items, itemKey, renderItem, estimateSize, gap = 0, className = "", label }: VirtualListProps<T>) {
  const listRef = useRef<HTMLDivElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [offset, setOffset] = useState(0);

  // The list's distance from the top of the scrolling area's content; what sits above it may change height.
  useLayoutEffect(() => { // eslint-disable-line react-hooks/exhaustive-deps
    const list = listRef.current;
    const area = scroller ?? scrollingAncestor(list);
    if (!list || !area) return;
    if (area !== scroller) setScroller(area);
    const top = list.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
    if (Math.abs(top - offset) >= 1) setOffset(top);
  });

  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scroller,
    estimateSize: () => estimateSize,
    getItemKey: (i) => itemKey(items[i]),
    gap,
    overscan: 8,
    scrollMargin: offset,
    initialRect: { width: 1024, height: 800 },
  });

  return (
    <div ref={listRef} className={className} aria-label={label} style={{ position: "relative", height: virtualizer.getTotalSize() }}>
      {virtualizer.getVirtualItems().map((row) => (
        <div
          key={row.key}
          data-index={row.index}
          ref={virtualizer.measureElement}
          style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${row.start - offset}px)` }}
        >
          {renderItem(items[row.index], row.index)}
        </div>
      ))}
    </div>
  );
}
