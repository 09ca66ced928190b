// Cash sessions (shifts) and their withdrawals and deposits.
import { asPassed, blankToNull } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapCashMovement, mapCashSession } from "./mappers";
import type { CashMovement, CashSession } from "../domain/records";

export async function listCashSessions(db?: Db): Promise<CashSession[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM cash_sessions ORDER BY opened_at DESC");
  return rows.map(mapCashSession);
}

export async function insertCashSession(s: Partial<CashSession>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    "INSERT INTO cash_sessions (id, opened_at, opening_amount, operator, notes) VALUES ($1, $2, $3, $4, $5)",
    [asPassed(s.id), asPassed(s.openedAt), asPassed(s.openingAmount), blankToNull(s.operator), blankToNull(s.notes)],
  );
}

/**
 * Closes a session while it is stored open, answering the rows changed (0 for
 * a session closed already). A non-empty note is appended to the stored notes after a
 * line feed, or stored alone when there are none; the statement decides, so a
 * note written meanwhile by another window is kept.
 */
export async function closeCashSession(
  id: string,
  closedAt: string,
  countedAmount: number,
  note: string = "",
  db?: Db,
): Promise<number> {
  const { rowsAffected } = await (await handleOf(db)).execute(
    `UPDATE cash_sessions SET closed_at = $1, counted_amount = $2,
       notes = CASE WHEN $3 = '' THEN notes
                    WHEN notes IS NULL OR notes = '' THEN $3
                    ELSE notes || char(10) || $3 END
     WHERE id = $4 AND (closed_at IS NULL OR closed_at = '')`,
    [closedAt, countedAmount, String(note ?? ""), id],
  );
  return rowsAffected;
}

/** The newest stored session without a closing time; null when every session is closed. */
export async function readOpenCashSession(db?: Db): Promise<CashSession | null> {
  const rows = await (await handleOf(db)).select(
    "SELECT * FROM cash_sessions WHERE closed_at IS NULL OR closed_at = '' ORDER BY opened_at DESC LIMIT 1",
  );
  return rows.length === 0 ? null : mapCashSession(rows[0]);
}

/** The session as stored; null when no session has `id`. */
export async function readCashSession(id: string, db?: Db): Promise<CashSession | null> {
  const rows = await (await handleOf(db)).select("SELECT * FROM cash_sessions WHERE id = $1", [id]);
  return rows.length === 0 ? null : mapCashSession(rows[0]);
}

export async function listCashMovements(db?: Db): Promise<CashMovement[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM cash_movements ORDER BY date DESC");
  return rows.map(mapCashMovement);
}

/** The withdrawals and deposits stored for one session. */
export async function listSessionCashMovements(sessionId: string, db?: Db): Promise<CashMovement[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM cash_movements WHERE session_id = $1 ORDER BY date DESC", [sessionId]);
  return rows.map(mapCashMovement);
}

export async function insertCashMovement(m: Partial<CashMovement>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    "INSERT INTO cash_movements (id, session_id, type, value, description, date) VALUES ($1, $2, $3, $4, $5, $6)",
    [asPassed(m.id), asPassed(m.sessionId), asPassed(m.type), asPassed(m.value), blankToNull(m.description), asPassed(m.date)],
  );
}
