// The sales list of the "Vendas" tab, read from the database a page at a
// time for its window and filter: whole for the rows it has once the first
// page answers, whatever part of the history memory holds.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { waiting, whole, type Figure } from "../domain/figure";
import type { Sale } from "../domain/derived/salesHistory";
import { activeFilterCount, type SalesCursor, type SalesFilters, type SalesListQuery, type SalesReads } from "../domain/derived/salesFilter";
import type { HistoryWindow } from "../domain/derived/salesWindow";
import { ListPages, type ListPagesView } from "./listPages";

/** Sales per page of the list. */
export const SALES_LIST_PAGE = 40;
/** How long typing pauses before the search is read. */
const SEARCH_PAUSE_MS = 250;
const failedText = "Não foi possível carregar as vendas.";

export interface SalesListView extends ListPagesView<Sale> {
  /** How many sales pass the filter; null without a filter (the window's every sale). */
  count: Figure<number> | null;
  /** Reads the next page, when the list nears its end. */
  readMore(): void;
}

const idle: ListPagesView<Sale> = { rows: waiting, more: true, reading: true, failed: "" };
const noPages = { subscribe: () => () => undefined, get: () => idle };
const logFailure = (failure: unknown) => console.error(failedText, failure);

/**
 * The pages of `filters` over `window`. A new `windowKey` or filter drops the
 * pages held and reads from the start; a new `window` object for the same key
 * (a sale recorded or cancelled here moves it) reads them again, and so does
 * the window regaining focus (another window may have written).
 */
export function useSalesList(reads: SalesReads, filters: SalesFilters, window: HistoryWindow, windowKey: string): SalesListView {
  const [searched, setSearched] = useState(filters.query);
  useEffect(() => {
    if (filters.query === searched) return;
    const pause = setTimeout(() => setSearched(filters.query), SEARCH_PAUSE_MS);
    return () => clearTimeout(pause);
  }, [filters.query, searched]);
  const settled: SalesFilters = { ...filters, query: searched };
  const key = `${windowKey}|${JSON.stringify(settled)}`;

  // What each read asks: the filter of the pages' key, over the window of the moment.
  const asked = useRef<SalesListQuery>({ filters: settled, window });
  asked.current = { filters: settled, window };
  const [pages, setPages] = useState<ListPages<Sale, SalesCursor> | null>(null);
  const readFor = useRef<unknown>(null);
  useEffect(() => {
    const query = { ...asked.current };
    readFor.current = query.window;
    const list = new ListPages<Sale, SalesCursor>(
      (after, size) => reads.page({ filters: query.filters, window: asked.current.window }, after, size).then((page) => ({ rows: page.sales, next: page.next })),
      { pageSize: SALES_LIST_PAGE, failedText, log: logFailure },
    );
    setPages(list);
    return () => list.close();
  }, [key, reads]);
  useEffect(() => {
    if (!pages || readFor.current === window) return;
    readFor.current = window;
    pages.reread();
  }, [pages, window]);
  useEffect(() => {
    if (!pages) return;
    const again = () => pages.reread();
    globalThis.addEventListener?.("focus", again);
    return () => globalThis.removeEventListener?.("focus", again);
  }, [pages]);
  const source = pages ?? noPages;
  const view = useSyncExternalStore(source.subscribe, source.get, source.get);

  const narrowed = activeFilterCount(settled) > 0;
  const [count, setCount] = useState<Figure<number>>(waiting);
  useEffect(() => {
    if (!narrowed) return;
    let live = true;
    setCount(waiting);
    reads.count(asked.current, () => live).then(
      (n) => live && n !== null && setCount(whole(n)),
      logFailure,
    );
    return () => void (live = false);
  }, [key, reads, window, narrowed]);

  const readMore = useCallback(() => pages?.more(), [pages]);
  return { ...view, count: narrowed ? count : null, readMore };
}

/** Every sale passing `query`, read page after page (an export of the list). */
export async function everySale(reads: SalesReads, query: SalesListQuery): Promise<Sale[]> {
  const sales: Sale[] = [];
  let after: SalesCursor | null = null;
  do {
    const page = await reads.page(query, after, SALES_LIST_PAGE * 5);
    sales.push(...page.sales);
    after = page.next;
  } while (after);
  return sales;
}
