// A long table whose body is drawn a window at a time inside the page's own
// scrolling area; rows out of view give way to empty rows of their height, so
// the header, the columns and the scroll length stay the whole table's.
// Short tables are drawn whole. The header is the table's first row.
import type { CSSProperties, ReactNode } from "react";
import { useWindowedRows, wholeListLimit, type WindowOptions } from "./VirtualList";
import { placeRows } from "./VirtualListRange";

/** Measures a drawn row; rows of a table drawn whole need no measuring. */
export type MeasureRow = (row: HTMLTableRowElement | null) => void;

export interface VirtualTableProps<T> extends WindowOptions<T> {
  /** The `<thead>`; its row carries `aria-rowindex={1}` (`headerRow`). */
  head: ReactNode;
  /** A body row, a `<tr ref={measure} {...bodyRow(index)}>`. */
  renderRow(item: T, index: number, measure: MeasureRow): ReactNode;
  /** The number of columns, for the rows that stand in for those out of view. */
  columns: number;
  className?: string;
  style?: CSSProperties;
  label?: string;
}

/** The header row's attributes. */
export const headerRow = { "aria-rowindex": 1 } as const;

/** A body row's attributes: its place in the list and, after the header, in the table. */
export const bodyRow = (index: number) => ({ "data-index": index, "aria-rowindex": index + 2 });

const measureNothing: MeasureRow = () => {};

export function VirtualTable<T>(props: VirtualTableProps<T>) {
  const { items, head, className, style, label } = props;
  return (
    <table className={className} style={style} aria-label={label} aria-rowcount={items.length + 1}>
      {head}
      {items.length <= (props.wholeUpTo ?? wholeListLimit) ? (
        <tbody>{items.map((item, i) => props.renderRow(item, i, measureNothing))}</tbody>
      ) : (
        <WindowedBody {...props} />
      )}
    </table>
  );
}

function Space({ height, columns }: { height: number; columns: number }) {
  return (
    <tr aria-hidden="true" style={{ height }}>
      <td colSpan={columns} style={{ padding: 0, border: 0 }} />
    </tr>
  );
}

function WindowedBody<T>({ items, itemKey, estimateSize, overscan, renderRow, columns }: VirtualTableProps<T>) {
  const { listRef, virtualizer, offset, focus } = useWindowedRows<T, HTMLTableSectionElement>({ items, itemKey, estimateSize, overscan });
  const rows = virtualizer.getVirtualItems();
  const { placed, spaceAfter } = placeRows(
    rows.map((r) => ({ index: r.index, start: r.start - offset, end: r.end - offset })),
    virtualizer.getTotalSize(),
  );
  return (
    // The browser's scroll anchoring would move the view a second time when the window moves.
    <tbody ref={listRef} style={{ overflowAnchor: "none" }} {...focus}>
      {placed.flatMap(({ index, spaceBefore }) => {
        const key = itemKey(items[index]);
        const row = renderRow(items[index], index, virtualizer.measureElement);
        return spaceBefore > 0 ? [<Space key={`space:${key}`} height={spaceBefore} columns={columns} />, row] : [row];
      })}
      {spaceAfter > 0 ? <Space key="space:end" height={spaceAfter} columns={columns} /> : null}
    </tbody>
  );
}
