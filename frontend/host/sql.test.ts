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
  ])("%s", (_name, answer, rows) => {
    expect(rowsOfColumns(answer)).toEqual(rows);
  });

  it.each<[string, unknown]>([
    ["not an object", "[]"],
    ["no columns", { rows: [], dictionaries: {} }],
    ["rows not a list", { columns: [], rows: {}, dictionaries: {} }],
    ["no dictionaries", { columns: [], rows: [] }],
  ])("refuses an answer with %s", (_name, answer) => {
    expect(() => rowsOfColumns(answer as ColumnsAnswer)).toThrow(new HostError("shell:sql.select", "Resposta inválida do Quintavo"));
  });
});
