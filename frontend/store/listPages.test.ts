// The pages of a list: read one at a time as it is scrolled, read again after
// a write, and never mixed with an answer asked for before.
import { describe, expect, it } from "vitest";
import { ListPages, type Page } from "./listPages";

/** A reader whose answers the test gives, in any order. */
function reader() {
  const asked: { after: number | null; size: number; answer(page: Page<number, number>): void; fail(failure: unknown): void }[] = [];
  const read = (after: number | null, size: number) =>
    new Promise<Page<number, number>>((answer, fail) => asked.push({ after, size, answer, fail }));
  return { read, asked };
}

const settle = () => new Promise((ok) => setTimeout(ok, 0));
const rowsOf = (pages: ListPages<number, number>) => {
  const { rows } = pages.get();
  return rows.whole ? rows.value : "waiting";
};

describe("a list's pages", () => {
  it("waits for the first page only, then reads one page at a time to the last", async () => {
    const { read, asked } = reader();
    const pages = new ListPages(read, { pageSize: 2, failedText: "falhou" });
    expect(pages.get()).toMatchObject({ rows: { whole: false }, more: true, reading: true });
    pages.more();
    expect(asked).toHaveLength(1);
    asked[0].answer({ rows: [1, 2], next: 2 });
    await settle();
    expect(pages.get()).toMatchObject({ rows: { whole: true, value: [1, 2] }, more: true, reading: false });
    pages.more();
    pages.more();
    expect(asked.map((a) => a.after)).toEqual([null, 2]);
    asked[1].answer({ rows: [3], next: null });
    await settle();
    expect(pages.get()).toMatchObject({ rows: { value: [1, 2, 3] }, more: false });
    pages.more();
    expect(asked).toHaveLength(2);
  });

  it("reads again from the start as many rows as it holds, letting an earlier answer go", async () => {
    const { read, asked } = reader();
    const pages = new ListPages(read, { pageSize: 2, failedText: "falhou" });
    asked[0].answer({ rows: [1, 2], next: 2 });
    await settle();
    pages.more();
    asked[1].answer({ rows: [3, 4], next: 4 });
    await settle();
    pages.more();
    pages.reread();
    expect(asked.slice(2).map((a) => [a.after, a.size])).toEqual([[4, 2], [null, 4]]);
    expect(rowsOf(pages)).toEqual([1, 2, 3, 4]);
    // The sale 9 written meanwhile comes first; the page asked before the write is let go.
    asked[3].answer({ rows: [9, 1, 2, 3], next: 3 });
    asked[2].answer({ rows: [5, 6], next: 6 });
    await settle();
    expect(pages.get()).toMatchObject({ rows: { value: [9, 1, 2, 3] }, more: true, reading: false });
  });

  it("shows a failed read and tries it again on the next ask; a closed list takes no answer", async () => {
    const { read, asked } = reader();
    const logged: unknown[] = [];
    const pages = new ListPages(read, { pageSize: 2, failedText: "Não foi possível carregar.", log: (f) => logged.push(f) });
    asked[0].answer({ rows: [1, 2], next: 2 });
    await settle();
    pages.more();
    asked[1].fail(new Error(""));
    await settle();
    expect(pages.get()).toMatchObject({ rows: { value: [1, 2] }, more: true, reading: false, failed: "Não foi possível carregar." });
    expect(logged).toHaveLength(1);
    pages.more();
    expect(pages.get().failed).toBe("");
    const seen: unknown[] = [];
    pages.subscribe(() => seen.push(pages.get()));
    pages.close();
    asked[2].answer({ rows: [3], next: null });
    await settle();
    expect(rowsOf(pages)).toEqual([1, 2]);
    expect(seen).toEqual([]);
  });
});
