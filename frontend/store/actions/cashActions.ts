// The cash register: opening a session, withdrawals and deposits, and the
// closing count with its difference note, followed by the backup copies.
import { amountRefusal } from "../../domain/bounds";
import { closeCashSession, insertCashMovement, insertCashSession, listSessionCashMovements, readCashSession, readOpenCashSession } from "../../data/cash";
import { listCashPaymentsAround } from "../../data/movements";
import { nowIso } from "../../domain/convert";
import { newId } from "../../domain/ids";
import { formatCurrency, round2 } from "../../domain/money";
import type { CashMovement, CashSession } from "../../domain/records";
import { backupToCloudFolder, runAutoBackup } from "../../host/files";
import { cashExpectedForSessionScan, openCashSession } from "../../domain/derived/cashRegister";
import type { Db } from "../../data/db";
import type { ActionRoot } from "./actionRoot";
import { commitOrRefuse, Refusal, REFUSED, refusedWith } from "./commit";
import { createGuard } from "./guard";

export const cashAlreadyOpenText = "Já existe um caixa aberto";
export const cashAlreadyClosedText = "Esse caixa já foi fechado.";
export const invalidOpeningText = "Informe um valor de abertura válido (zero ou mais).";
export const invalidCountText = "Informe o valor contado no caixa.";

const movementWords = { sangria: ["Sangria", "Sangria registrada"], suprimento: ["Suprimento", "Suprimento registrado"] } as const;

/** The note a close with a difference and a reason leaves on the session; empty otherwise. */
export function closingNote(difference: number, reason: string): string {
  const trimmed = reason.trim();
  if (difference === 0 || trimmed === "") return "";
  return `Fechamento com diferença (${difference > 0 ? "+" : ""}${formatCurrency(difference)}): ${trimmed}`;
}

/** The automatic copy, then the cloud-folder copy; any failure ends the chain without a word. */
async function copiesAfterClose(folder: string): Promise<void> {
  try {
    await runAutoBackup();
    if (folder) await backupToCloudFolder(folder);
  } catch {
    // The close is done; a missing copy is made again at the next close or start.
  }
}

/** The sessions with `stored` in place of the one of its id, newest first as loaded. */
function withStored(sessions: readonly CashSession[], stored: CashSession): CashSession[] {
  const others = sessions.filter((c) => c.id !== stored.id);
  return [stored, ...others].sort((a, b) => (a.openedAt < b.openedAt ? 1 : a.openedAt > b.openedAt ? -1 : 0));
}

/** The stored session, refused with `cashAlreadyClosedText` unless it is still open. */
async function storedOpen(sessionId: string, tx: Db, read: { session: CashSession | null }): Promise<CashSession> {
  const stored = (read.session = await readCashSession(sessionId, tx));
  if (!stored || stored.closedAt) throw new Refusal(cashAlreadyClosedText);
  return stored;
}

export function cashActions(root: ActionRoot) {
  const { store } = root;
  /** Memory takes the session as the refused transaction read it. */
  const patchRead = (read: { session: CashSession | null }) => {
    const stored = read.session;
    if (stored) store.set((s) => ({ cashSessions: withStored(s.cashSessions, stored) }));
  };
  // Opening and closing are one transition of the drawer: one at a time.
  const guard = createGuard();
  const sessionKey = "cash-session";

  async function openCash(openingAmount: number, operatorName?: string | null): Promise<void> {
    if (!root.requirePermission("cash")) return;
    await guard.run(sessionKey, undefined, async () => {
      if (openCashSession(store.get().cashSessions)) {
        root.notify(cashAlreadyOpenText, "error");
        return;
      }
      const amount = Number(openingAmount);
      if (Number.isNaN(amount) || amount < 0) {
        root.notify(invalidOpeningText, "error");
        return;
      }
      if (refusedWith(root, amountRefusal(amount))) return;
      const operator = String(operatorName ?? "").trim();
      const session: CashSession = {
        id: newId(),
        openedAt: nowIso(),
        openingAmount: amount,
        closedAt: null,
        countedAmount: null,
        operator: operator || null,
        notes: null,
      };
      // The stored sessions decide: another window may have opened the drawer.
      const read: { session: CashSession | null } = { session: null };
      const written = await commitOrRefuse(root, async (tx) => {
        if ((read.session = await readOpenCashSession(tx))) throw new Refusal(cashAlreadyOpenText);
        await insertCashSession(session, tx);
      });
      if (written === REFUSED) {
        patchRead(read);
        return;
      }
      store.set((s) => ({ cashSessions: [session, ...s.cashSessions] }));
      await root.audit("caixa_aberto", `Caixa aberto com ${formatCurrency(amount)}`);
      root.notify("Caixa aberto");
      root.frame.closeDialog("openCash");
    });
  }

  async function registerCashMovement(type: "sangria" | "suprimento", value: number, description?: string | null): Promise<void> {
    if (!root.requirePermission("cash")) return;
    await root.ctx.secondBatch();
    const session = openCashSession(store.get().cashSessions);
    const amount = Number(value);
    const words = movementWords[type];
    if (!session || !words || !(amount > 0)) return;
    if (refusedWith(root, amountRefusal(amount))) return;
    await guard.run(`movement:${session.id}`, undefined, async () => {
      const text = String(description ?? "").trim();
      const movement: CashMovement = {
        id: newId(),
        sessionId: session.id,
        type,
        value: amount,
        description: text || null,
        date: nowIso(),
      };
      const read: { session: CashSession | null } = { session: null };
      const written = await commitOrRefuse(root, async (tx) => {
        await storedOpen(session.id, tx, read);
        await insertCashMovement(movement, tx);
      });
      if (written === REFUSED) {
        patchRead(read);
        return;
      }
      store.set((s) => ({ cashMovements: [movement, ...s.cashMovements] }));
      await root.audit(type, `${words[0]} de ${formatCurrency(amount)}${text ? ` · ${text}` : ""}`);
      root.notify(words[1]);
      root.frame.closeDialog("cashMovement");
    });
  }

  async function closeCash(countedAmount: number, reason: string = ""): Promise<void> {
    if (!root.requirePermission("cash_close")) return;
    // Memory's cash movements are in before the close patches the session.
    await root.ctx.secondBatch();
    await guard.run(sessionKey, undefined, async () => {
      const s = store.get();
      const session = openCashSession(s.cashSessions);
      if (!session) return;
      const counted = Number(countedAmount);
      if (Number.isNaN(counted)) {
        root.notify(invalidCountText, "error");
        return;
      }
      if (refusedWith(root, amountRefusal(counted))) return;
      const closedAt = nowIso();
      // Closed only while stored open: a second close would stamp a new count and note on it. The
      // difference is taken on the stored payments and movements, which memory may not all hold
      // (the older history still loading, a sale of another window).
      const read: { session: CashSession | null } = { session: null };
      let note = "";
      const written = await commitOrRefuse(root, async (tx) => {
        const stored = await storedOpen(session.id, tx, read);
        const closedMs = Date.parse(closedAt);
        const payments = await listCashPaymentsAround(Date.parse(stored.openedAt), closedMs, tx);
        const movements = await listSessionCashMovements(stored.id, tx);
        const { expected } = cashExpectedForSessionScan(stored, payments, movements, closedMs);
        note = closingNote(round2(counted - expected), String(reason ?? ""));
        if ((await closeCashSession(session.id, closedAt, counted, note, tx)) !== 1) throw new Refusal(cashAlreadyClosedText);
      });
      if (written === REFUSED) {
        patchRead(read);
        return;
      }
      store.set((latest) => ({
        cashSessions: latest.cashSessions.map((c) =>
          c.id === session.id
            ? { ...c, closedAt, countedAmount: counted, notes: note ? (c.notes ? `${c.notes}\n${note}` : note) : c.notes }
            : c,
        ),
      }));
      await root.audit(
        "caixa_fechado",
        `Caixa fechado com contagem de ${formatCurrency(counted)}${note ? ` · ${String(reason).trim()}` : ""}`,
      );
      root.notify("Caixa fechado");
      root.frame.closeDialog("closeCash");
      void copiesAfterClose(store.get().cloudBackupFolder);
    });
  }

  return { openCash, registerCashMovement, closeCash };
}
