// The price import: cost and price of each product line of a stock spreadsheet,
// as the system writes it or as a spreadsheet program saves it again (";" or
// "," between cells, UTF-8 or Windows-1252).
import { readNumber } from "../domain/money";
import { openDialog } from "./dialogs";
import { invoke } from "./invoke";

export interface ProductPriceRow {
  id: string;
  cost: number;
  price: number;
  /** The line's number in the file, the header's being 1 when it opens the file. */
  line: number;
}

/** A line passed over, and why ("custo inválido"). */
export interface IgnoredLine {
  line: number;
  reason: string;
}

export interface ProductPrices {
  rows: ProductPriceRow[];
  ignored: IgnoredLine[];
}

export const missingCellsReason = "colunas faltando";
export const missingIdReason = "sem id";
export const invalidCostReason = "custo inválido";
export const invalidPriceReason = "preço inválido";

const CSV_FILTER = { name: "Planilha (CSV)", extensions: ["csv"] };
type Separator = ";" | ",";

/** Cells split at `separator` outside double quotes; inside quotes "" is one quote. */
export function parseCsvLine(line: string, separator: Separator = ";"): string[] {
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
    } else if (ch === separator && !quoted) {
      cells.push(cell);
      cell = "";
    } else cell += ch;
  }
  cells.push(cell);
  return cells;
}

/** Whether a header line, split at `separator`, has id, cost and price where they are read. */
function headerFits(header: string, separator: Separator): boolean {
  const cells = parseCsvLine(header, separator).map((c) => c.trim().toLowerCase());
  return cells[0] === "id" && cells[6] === "custo_unitario" && cells[7] === "venda_unidade";
}

/** The separator that splits the header into the stock spreadsheet's columns; ";" when neither does. */
function separatorOf(header: string): Separator {
  return !headerFits(header, ";") && headerFits(header, ",") ? "," : ";";
}

/** A cost or price cell: a number of at least 0, else null. */
function amountOf(cell: string): number | null {
  const n = readNumber(cell, "amount");
  return n !== null && n >= 0 ? n : null;
}

/** The price lines of a spreadsheet's text, in file order, and the lines passed over. */
export function readProductPrices(text: string): ProductPrices {
  const lines = text
    .replace(/^\uFEFF/, "")
    .split(/\r?\n/)
    .map((content, index) => ({ content, number: index + 1 }))
    .filter((line) => line.content.trim() !== "");
  const result: ProductPrices = { rows: [], ignored: [] };
  if (lines.length === 0) return result;
  const separator = separatorOf(lines[0].content);
  for (const { content, number } of lines.slice(1)) {
    const cells = parseCsvLine(content, separator);
    // A row the spreadsheet program kept only for its formatting.
    if (cells.every((c) => c.trim() === "")) continue;
    const ignore = (reason: string) => result.ignored.push({ line: number, reason });
    const id = cells[0].trim().replace(/^'/, "");
    if (cells.length < 8) ignore(missingCellsReason);
    else if (id === "") ignore(missingIdReason);
    else {
      const cost = amountOf(cells[6]);
      const price = amountOf(cells[7]);
      if (cost === null) ignore(invalidCostReason);
      else if (price === null) ignore(invalidPriceReason);
      else result.rows.push({ id, cost, price, line: number });
    }
  }
  return result;
}

/** The open dialog for one spreadsheet, then its price lines; null when cancelled. */
export async function importProductPricesCsv(): Promise<ProductPrices | null> {
  const src = await openDialog({ multiple: false, filters: [CSV_FILTER] });
  if (typeof src !== "string" || src === "") return null;
  return readProductPrices(await invoke("import_text_file", { src, fallbackEncoding: "windows-1252" }));
}
