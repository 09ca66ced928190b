// A select's columns' shape read back into the rows the objects' shape gives.
import { describe, expect, it } from "vitest";
import { HostError } from "./errors";
import { rowsOfColumns, type ColumnsAnswer } from "./sql";

describe("rowsOfColumns", () => {
  it.each<[string, ColumnsAnswer, Record<string, unknown>[]]>([
    ["no rows", { columns: ["a"], rows: [], dictionaries: {} }, []],
    ["plain values", { columns: ["a", "b"], rows: [[1, "x"], [null, 2.5]], dictionaries: {} }, [{ a: 1, b: "x" }, { a: null, b: 2.5 }]],
    [
      "a dictionary column's indexes, null kept",
      { columns: ["t", "n"], rows: [[1, 0], [null, 1], [0, 1]], dictionaries: { t: ["saida", "entrada"] } },
      [{ t: "entrada", n: 0 }, { t: null, n: 1 }, { t: "saida", n: 1 }],
    ],
    [
      "a dictionary of other kinds",
      { columns: ["v"], rows: [[0], [1], [2]], dictionaries: { v: [7, 7.5, [0, 255]] } },
      [{ v: 7 }, { v: 7.5 }, { v: [0, 255] }],
    ],
    ["a dictionary the answer does not name a column of", { columns: ["a"], rows: [[3]], dictionaries: { b: ["x"] } }, [{ a: 3 }]],
    [
      "names that need quoting, and one that is not a prototype",
      { columns: ['a"b', "c\\d", "__proto__", "constructor"], rows: [[1, 2, 3, 4]], dictionaries: {} },
      [JSON.parse('{"a\\"b":1,"c\\\\d":2,"__proto__":3,"constructor":4}')],
    ],
  ])("%s", (_name, answer, rows) => {
    const read = rowsOfColumns(answer);
    expect(read).toEqual(rows);
    for (const row of read) expect(Object.getPrototypeOf(row)).toBe(Object.prototype);
  });

  it.each<[string, unknown]>([
    ["not an object", "[]"],
    ["no columns", { rows: [], dictionaries: {} }],
    ["rows not a list", { columns: [], rows: {}, dictionaries: {} }],
    ["no dictionaries", { columns: [], rows: [] }],
    ["a name that is not a text", { columns: [1], rows: [], dictionaries: {} }],
  ])("refuses an answer with %s", (_name, answer) => {
    expect(() => rowsOfColumns(answer as ColumnsAnswer)).toThrow(new HostError("shell:sql.select", "Resposta inválida do Quintavo"));
  });
});
