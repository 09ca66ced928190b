// The audit trail of operators' actions: one entry per recorded action.
import { nowIso } from "../domain/convert";
import { newId } from "../domain/ids";
import type { AuditLog } from "../domain/records";
import type { RootContext } from "./context";
import { activeOperatorOf, type AppState } from "./state";

export const auditLimit = 100;

/**
 * Records one entry under the active operator's name ("Administrador" without
 * one) and puts it first in `auditLogs`. Never rejects: a refused insert only
 * warns on the console and leaves the list as it was. `asOf` is the state whose
 * active operator signs the entry, for an action that signed them out itself.
 */
export async function audit(
  ctx: RootContext,
  action: string,
  description: string,
  asOf: Pick<AppState, "operators" | "activeOperatorId"> = ctx.store.get(),
): Promise<void> {
  const operator = activeOperatorOf(asOf);
  const entry: AuditLog = {
    id: newId(),
    action,
    description,
    operatorName: operator?.name ? operator.name : "Administrador",
    createdAt: nowIso(),
  };
  try {
    await ctx.secondBatch();
    await ctx.data.insertAuditLog(entry);
  } catch (failure) {
    ctx.log.warn("Não foi possível gravar a auditoria", failure);
    return;
  }
  ctx.store.set((s) => ({ auditLogs: [entry, ...s.auditLogs].slice(0, auditLimit) }));
}
