// Which rows of a windowed list are mounted: the rows in view and a margin
// either side, plus the focused row and its neighbours wherever the list is
// scrolled, so focus is never lost and Tab or Shift+Tab from it reaches the
// next or previous row.
import { defaultRangeExtractor, type Range } from "@tanstack/react-virtual";

/** Rows drawn beyond each edge of the view. */
export const overscanRows = 8;

/** The indexes to mount, ascending: `range`'s window and, if `kept` ≥ 0, `kept` ± 1. */
export function mountedIndexes(range: Range, kept: number): number[] {
  const shown = defaultRangeExtractor(range);
  if (kept < 0 || kept >= range.count) return shown;
  const extra = [kept - 1, kept, kept + 1].filter((i) => i >= 0 && i < range.count && !(i >= shown[0] && i <= shown[shown.length - 1]));
  if (extra.length === 0) return shown;
  return [...shown, ...extra].sort((a, b) => a - b);
}

/** A mounted row's place in the list, and the space before it that unmounted rows take. */
export interface PlacedRow {
  index: number;
  /** Pixels between the previous mounted row's end (or the list's top) and this row's start. */
  spaceBefore: number;
}

/**
 * The mounted rows of a list laid out in flow (a table's body), each with the
 * space the unmounted rows before it take, and the space after the last one.
 * `rows` carry their start and end from the list's top, ascending.
 */
export function placeRows(rows: readonly { index: number; start: number; end: number }[], totalSize: number): { placed: PlacedRow[]; spaceAfter: number } {
  let end = 0;
  const placed = rows.map((row) => {
    const spaceBefore = Math.max(row.start - end, 0);
    end = row.end;
    return { index: row.index, spaceBefore };
  });
  return { placed, spaceAfter: Math.max(totalSize - end, 0) };
}
