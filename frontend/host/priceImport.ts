// The price import: cost and price of each product line of a stock spreadsheet.
import { readNumber } from "../domain/money";
import { openDialog } from "./dialogs";
import { invoke } from "./invoke";

export interface ProductPriceRow {
  id: string;
  cost: number;
  price: number;
}

export interface ProductPrices {
  rows: ProductPriceRow[];
  /** Lines passed over for a cost or price that is not a number, or is negative. */
  skipped: number;
}

const CSV_FILTER = { name: "Planilha (CSV)", extensions: ["csv"] };

/** Cells split at ";" outside double quotes; inside quotes "" is one quote. */
export function parseCsvLine(line: string): string[] {
  const cells: string[] = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < line.length; i += 1) {
    const ch = line[i];
    if (ch === '"') {
      if (quoted && line[i + 1] === '"') {
        cell += '"';
        i += 1;
      } else quoted = !quoted;
    } else if (ch === ";" && !quoted) {
      cells.push(cell);
      cell = "";
    } else cell += ch;
  }
  cells.push(cell);
  return cells;
}

/** The price lines of a spreadsheet's text, in file order. */
export function readProductPrices(text: string): ProductPrices {
  const lines = text
    .replace(/^\uFEFF/, "")
    .split(/\r?\n/)
    .filter((line) => line.trim() !== "")
    .slice(1);
  const result: ProductPrices = { rows: [], skipped: 0 };
  for (const line of lines) {
    const cells = parseCsvLine(line);
    const id = (cells[0] ?? "").replace(/^'/, "");
    if (id === "" || cells.length < 8) continue;
    const cost = readNumber(cells[6], "amount");
    const price = readNumber(cells[7], "amount");
    if (cost === null || price === null || cost < 0 || price < 0) {
      result.skipped += 1;
      continue;
    }
    result.rows.push({ id, cost, price });
  }
  return result;
}

/** The open dialog for one spreadsheet, then its price lines; null when cancelled. */
export async function importProductPricesCsv(): Promise<ProductPrices | null> {
  const src = await openDialog({ multiple: false, filters: [CSV_FILTER] });
  if (typeof src !== "string" || src === "") return null;
  return readProductPrices(await invoke("import_text_file", { src }));
}
