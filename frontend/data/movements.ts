// Stock and money movements, sale payments and cancelled sales.
import { asPassed, blankToNull, jsonText, missingToNull, numberOrNull } from "../domain/convert";
import { handleOf, placeholders, type Db } from "./db";
import { mapCancelledSale, mapMovement, mapSalePayment } from "./mappers";
import type { CancelledSale, Movement, ReceivableUpdate, SalePayment, SalePaymentInput } from "../domain/records";
import { mapInSlices, nextTask } from "../domain/tasks";
import type { SqlStatement } from "../host/sql";
import { rowTime } from "../domain/derived/saleLines";

type Row = Record<string, unknown>;
export type DatedTable = "movements" | "sale_payments";

/**
 * The columns whose values repeat over many rows: read in the bridge's
 * columns' shape, each of their values travels once per answer.
 */
const MOVEMENT_REPEATS = [
  "type", "product_id", "categoria", "description", "date", "sale_id", "payment_method", "customer_id",
  "operator_name", "combo_id", "cost_center", "receipt_name", "presentation_id", "presentation_name",
] as const;
const PAYMENT_REPEATS = [
  "sale_id", "method", "date", "provider", "card_brand", "expected_settlement_at", "settled_at", "reconciliation_status", "due_date",
] as const;
const REPEATS: Record<DatedTable, readonly string[]> = { movements: MOVEMENT_REPEATS, sale_payments: PAYMENT_REPEATS };

/**
 * Newest first; equal dates (a sale's lines and payments) in the order they
 * were written, so that a page ends at a place the next one can start from.
 */
const NEWEST_FIRST = "ORDER BY date DESC, rowid ASC";

export async function listMovements(db?: Db): Promise<Movement[]> {
  return (await (await handleOf(db)).select(`SELECT * FROM movements ${NEWEST_FIRST}`, [], MOVEMENT_REPEATS)).map(mapMovement);
}

/** The movements dated at or after `since` (an ISO instant), newest first. */
export async function listMovementsSince(since: string, db?: Db): Promise<Movement[]> {
  return (await (await handleOf(db)).select(`SELECT * FROM movements WHERE date >= $1 ${NEWEST_FIRST}`, [since], MOVEMENT_REPEATS)).map(mapMovement);
}

/**
 * Rows per page of an older-history read: a page's answer (about 0.7 MB of
 * movements, 0.45 MB of payments) is taken in and parsed in one task, and
 * stays under the window's 1 MiB limit for an answer in its reply.
 */
export const HISTORY_PAGE_ROWS = 3_000;
/** Rows mapped between two yields to the event loop. */
const MAP_SLICE_ROWS = 2_500;

export interface OlderHistoryOptions {
  pageRows?: number;
  db?: Db;
}

/** Where a page of an older-history read ended: its last row's date and rowid. */
export interface PageEdge {
  date: unknown;
  rowid: unknown;
}

/**
 * The statement of one page of an older-history read of `table`: the first
 * page takes the rows dated before `before`; a later one the rows after
 * `last` (date, then rowid), bounded by that row alone: it lies before
 * `before`, and the index range then starts at the page, where a bound at
 * `before` would walk every row between it and the page first.
 */
export function olderPageStatement(table: DatedTable, before: string, last: PageEdge | null, limit: number): SqlStatement {
  return last
    ? {
        query: `SELECT rowid AS page_rowid, * FROM ${table} WHERE date <= $1 AND (date < $1 OR rowid > $2) ${NEWEST_FIRST} LIMIT ${limit}`,
        values: [last.date, last.rowid],
      }
    : { query: `SELECT rowid AS page_rowid, * FROM ${table} WHERE date < $1 ${NEWEST_FIRST} LIMIT ${limit}`, values: [before] };
}

/**
 * Every row of `table` dated before `before`, newest first, read in pages:
 * each page starts after the last row of the one before (date, then rowid), so
 * a row is read once even when a page edge falls between equal dates. The next
 * page is asked for before this one is mapped; each page is mapped in slices,
 * its dates parsed there, yielding to the event loop between them.
 */
async function readOlder<T extends { readonly date: string }>(table: DatedTable, map: (row: Row) => T, before: string, options: OlderHistoryOptions): Promise<T[]> {
  const limit = Math.max(1, Math.floor(options.pageRows ?? HISTORY_PAGE_ROWS));
  const handle = await handleOf(options.db);
  const page = (last: Row | null): Promise<Row[]> => {
    const { query, values } = olderPageStatement(table, before, last && { date: last.date, rowid: last.page_rowid }, limit);
    const read = handle.select(query, values, REPEATS[table]);
    // A failure is seen where the page is awaited, not as unhandled while the one before is mapped.
    read.catch(() => undefined);
    return read;
  };
  const mapped = (row: Row): T => {
    const record = map(row);
    rowTime(record);
    return record;
  };
  const pages: T[][] = [];
  let pending = page(null);
  for (;;) {
    const rows = await pending;
    const full = rows.length >= limit;
    if (full) pending = page(rows[rows.length - 1]);
    await nextTask();
    pages.push(await mapInSlices(rows, mapped, MAP_SLICE_ROWS));
    if (!full) break;
  }
  return pages.length === 1 ? pages[0] : pages.flat();
}

/** The movements dated before `before` (an ISO instant), newest first, read page by page. */
export function readOlderMovements(before: string, options: OlderHistoryOptions = {}): Promise<Movement[]> {
  return readOlder("movements", mapMovement, before, options);
}

/** The sale payments dated before `before` (an ISO instant), newest first, read page by page. */
export function readOlderSalePayments(before: string, options: OlderHistoryOptions = {}): Promise<SalePayment[]> {
  return readOlder("sale_payments", mapSalePayment, before, options);
}

const MOVEMENT_COLUMNS = [
  "id", "type", "product_id", "qty", "value", "categoria", "description", "date", "sale_id", "payment_method",
  "customer_id", "operator_name", "combo_id", "cost_center", "receipt_name", "presentation_id", "presentation_name",
  "units_per_presentation", "presentation_qty", "base_value", "discount_amount", "addition_amount",
  "lot_allocations_json",
];

/** The statement that writes one movement, and the movement as it is then stored. */
export function movementInsert(m: Partial<Movement>): { statement: SqlStatement; movement: Movement } {
  const values = [
    asPassed(m.id),
    asPassed(m.type),
    blankToNull(m.productId),
    blankToNull(m.qty),
    asPassed(m.value),
    blankToNull(m.categoria),
    blankToNull(m.description),
    asPassed(m.date),
    blankToNull(m.saleId),
    blankToNull(m.paymentMethod),
    blankToNull(m.customerId),
    blankToNull(m.operatorName),
    blankToNull(m.comboId),
    blankToNull(m.costCenter),
    blankToNull(m.receiptName),
    blankToNull(m.presentationId),
    blankToNull(m.presentationName),
    m.unitsPerPresentation || 1,
    missingToNull(m.presentationQty),
    missingToNull(m.baseValue),
    missingToNull(m.discountAmount),
    missingToNull(m.additionAmount),
    Array.isArray(m.lotAllocations) && m.lotAllocations.length > 0 ? jsonText(m.lotAllocations) : null,
  ];
  return {
    statement: { query: `INSERT INTO movements (${MOVEMENT_COLUMNS.join(", ")}) VALUES (${placeholders(MOVEMENT_COLUMNS.length)})`, values },
    movement: mapMovement(Object.fromEntries(MOVEMENT_COLUMNS.map((column, i) => [column, values[i]]))),
  };
}

/** Writes one movement and answers it as stored. */
export async function insertMovement(m: Partial<Movement>, db?: Db): Promise<Movement> {
  const { statement, movement } = movementInsert(m);
  await (await handleOf(db)).execute(statement.query, statement.values);
  return movement;
}

/**
 * The stored "entrada" movements whose description names `invoiceNumber` or
 * the access key `accessKey` (either may be empty), for the duplicate test
 * of an invoice entry.
 */
export async function listInvoiceEntries(invoiceNumber: string, accessKey: string, db?: Db): Promise<Movement[]> {
  if (!invoiceNumber && !accessKey) return [];
  const rows = await (await handleOf(db)).select(
    `SELECT * FROM movements WHERE type = 'entrada' AND description IS NOT NULL
       AND (($1 <> '' AND instr(description, 'NF-e #' || $1) > 0) OR ($2 <> '' AND instr(description, 'chave ' || $2) > 0))`,
    [invoiceNumber, accessKey],
  );
  return rows.map(mapMovement);
}

export interface ExpenseFields {
  categoria: string;
  description?: string | null;
  value: number;
  date: string;
  costCenter?: string | null;
  receiptName?: string | null;
}

export async function updateExpense(id: string, fields: ExpenseFields, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE movements SET categoria = $1, description = $2, value = $3, date = $4, cost_center = $5, receipt_name = $6
     WHERE id = $7`,
    [
      asPassed(fields.categoria),
      blankToNull(fields.description),
      asPassed(fields.value),
      asPassed(fields.date),
      blankToNull(fields.costCenter),
      blankToNull(fields.receiptName),
      id,
    ],
  );
}

/** Deletes the rows whose `column` is one of `ids`; an empty list sends nothing. */
/** Answers how many rows it deleted. */
async function deleteWhereIn(table: string, column: string, ids: string[] | null | undefined, db?: Db): Promise<number> {
  if (!ids || ids.length === 0) return 0;
  const { rowsAffected } = await (await handleOf(db)).execute(`DELETE FROM ${table} WHERE ${column} IN (${placeholders(ids.length)})`, ids);
  return rowsAffected;
}

/** Answers how many of the movements were there to delete. */
export async function deleteMovements(ids: string[] | null | undefined, db?: Db): Promise<number> {
  return deleteWhereIn("movements", "id", ids, db);
}

export async function listSalePayments(db?: Db): Promise<SalePayment[]> {
  return (await (await handleOf(db)).select(`SELECT * FROM sale_payments ${NEWEST_FIRST}`, [], PAYMENT_REPEATS)).map(mapSalePayment);
}

/** The sale payments dated at or after `since` (an ISO instant), newest first. */
export async function listSalePaymentsSince(since: string, db?: Db): Promise<SalePayment[]> {
  return (await (await handleOf(db)).select(`SELECT * FROM sale_payments WHERE date >= $1 ${NEWEST_FIRST}`, [since], PAYMENT_REPEATS)).map(mapSalePayment);
}

/**
 * The cash payments stored from a day before `from` to a day after `to`
 * (instants in milliseconds): a margin wide enough for any stored date's
 * offset, so the caller keeps those inside the window by their parsed instant.
 */
export async function listCashPaymentsAround(from: number, to: number, db?: Db): Promise<SalePayment[]> {
  const day = 86_400_000;
  const rows = await (await handleOf(db)).select(
    `SELECT * FROM sale_payments WHERE method = 'dinheiro' AND date >= $1 AND date <= $2 ${NEWEST_FIRST}`,
    [new Date(from - day).toISOString(), new Date(to + day).toISOString()],
    PAYMENT_REPEATS,
  );
  return rows.map(mapSalePayment);
}

/** The statement that writes one sale payment. */
export function salePaymentInsert(p: SalePaymentInput): SqlStatement {
  const netValue =
    p.netValue != null ? p.netValue : p.feeValue == null ? p.value : Number(p.value) - Number(p.feeValue);
  return {
    query: `INSERT INTO sale_payments (id, sale_id, method, value, date, provider, card_brand, nsu, transaction_code,
       installments, gross_value, fee_rate, fee_value, net_value, expected_settlement_at, settled_at,
       reconciliation_status, reconciliation_notes, due_date)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19)`,
    values: [
      asPassed(p.id),
      asPassed(p.saleId),
      asPassed(p.method),
      asPassed(p.value),
      asPassed(p.date),
      p.provider || p.terminal || null,
      p.cardBrand || p.brand || null,
      blankToNull(p.nsu),
      p.transactionCode || p.transactionId || p.idempotencyKey || null,
      missingToNull(p.installments),
      p.grossValue ?? asPassed(p.value),
      missingToNull(p.feeRate),
      missingToNull(p.feeValue),
      asPassed(netValue),
      blankToNull(p.expectedSettlementAt),
      blankToNull(p.settledAt),
      p.reconciliationStatus || "pending",
      blankToNull(p.reconciliationNotes),
      blankToNull(p.dueDate),
    ],
  };
}

export async function insertSalePayment(p: SalePaymentInput, db?: Db): Promise<void> {
  const { query, values } = salePaymentInsert(p);
  await (await handleOf(db)).execute(query, values);
}

function emptyOrMissing(value: unknown): boolean {
  return value === "" || value == null;
}

/**
 * Writes a payment's card reconciliation. An empty fee becomes gross × rate ÷ 100
 * (none without a rate); an empty net becomes gross minus the fee.
 */
export async function updateSalePaymentReconciliation(p: ReceivableUpdate, db?: Db): Promise<SalePayment> {
  const gross = Number(p.grossValue ?? p.value);
  const feeRate = numberOrNull(p.feeRate);
  const feeValue = emptyOrMissing(p.feeValue) ? (feeRate == null ? null : (gross * feeRate) / 100) : Number(p.feeValue);
  const netValue = emptyOrMissing(p.netValue) ? gross - (feeValue ?? 0) : Number(p.netValue);
  const status = p.reconciliationStatus || "pending";
  await (await handleOf(db)).execute(
    `UPDATE sale_payments SET provider = $1, card_brand = $2, nsu = $3, transaction_code = $4, installments = $5,
       gross_value = $6, fee_rate = $7, fee_value = $8, net_value = $9, expected_settlement_at = $10,
       settled_at = $11, reconciliation_status = $12, reconciliation_notes = $13
     WHERE id = $14`,
    [
      blankToNull(p.provider),
      blankToNull(p.cardBrand),
      blankToNull(p.nsu),
      blankToNull(p.transactionCode),
      numberOrNull(p.installments),
      gross,
      feeRate,
      feeValue,
      netValue,
      blankToNull(p.expectedSettlementAt),
      blankToNull(p.settledAt),
      status,
      blankToNull(p.reconciliationNotes),
      asPassed(p.id),
    ],
  );
  return { ...p, grossValue: gross, feeRate, feeValue, netValue, reconciliationStatus: status } as SalePayment;
}

export async function deleteSalePaymentsBySale(saleIds: string[] | null | undefined, db?: Db): Promise<void> {
  await deleteWhereIn("sale_payments", "sale_id", saleIds, db);
}

export async function listCancelledSales(db?: Db): Promise<CancelledSale[]> {
  return (await (await handleOf(db)).select("SELECT * FROM cancelled_sales")).map(mapCancelledSale);
}

export async function insertCancelledSale(c: Partial<CancelledSale>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    "INSERT INTO cancelled_sales (id, date, total, item_count, operator_name, reason) VALUES ($1, $2, $3, $4, $5, $6)",
    [
      asPassed(c.id),
      asPassed(c.date),
      asPassed(c.total),
      asPassed(c.itemCount),
      blankToNull(c.operatorName),
      blankToNull(c.reason),
    ],
  );
}
