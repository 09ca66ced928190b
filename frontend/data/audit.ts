// The audit log of operators' actions.
import { asPassed, blankToNull } from "../domain/convert";
import { handleOf, type Db } from "./db";
import type { AuditLog, Row } from "../domain/records";
import { auditDescription } from "../domain/permissions";

/** The newest `limit` entries, newest first. */
export async function listAuditLogs(limit: number = 100, db?: Db): Promise<AuditLog[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM audit_logs ORDER BY created_at DESC LIMIT $1", [limit]);
  return rows.map((row: Row) => ({
    id: row.id as string,
    action: row.action as string,
    description: auditDescription(row.action as string, row.description as string),
    operatorName: (row.operator_name as string | null) ?? null,
    createdAt: row.created_at as string,
  }));
}

export async function insertAuditLog(entry: Partial<AuditLog>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    "INSERT INTO audit_logs (id, action, description, operator_name, created_at) VALUES ($1, $2, $3, $4, $5)",
    [asPassed(entry.id), asPassed(entry.action), asPassed(entry.description), blankToNull(entry.operatorName), asPassed(entry.createdAt)],
  );
}
