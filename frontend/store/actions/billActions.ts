// Bills payable: instalments, edits, payment (with its expense and the next
// monthly bill of a recurring one) and removal.
import { deleteBill, insertBill, readBill, updateBill, updateBillStatus } from "../../data/bills";
import { amountRefusal, dateRefusal, datesRefusal } from "../../domain/bounds";
import { nowIso, numberOrNull } from "../../domain/convert";
import { addMonthsToDay, formatDateOnly } from "../../domain/dates";
import { newId } from "../../domain/ids";
import { formatCurrency, plainCents } from "../../domain/money";
import { insertMovement } from "../../data/movements";
import type { Bill } from "../../domain/records";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, Refusal, REFUSED, refusedWith } from "./commit";
import { expenseMovement } from "./expenseActions";
import { createGuard } from "./guard";
import { syncSuppliers } from "./syncSuppliers";

export const invalidBillText = "Informe a descrição, um valor acima de zero e o vencimento da conta.";
export const billsCategory = "Contas a pagar";
export const billAlreadyPaidText = "Essa conta já foi paga.";
export const billGoneText = "Essa conta foi excluída.";

export interface BillFields {
  description: string;
  value: number | string;
  dueDate: string;
  category?: string | null;
  supplier?: string | null;
  recurring?: boolean;
  paymentMethod?: string | null;
  notes?: string | null;
  installments?: number | string | null;
  reminderDays?: number | string | null;
  attachmentName?: string | null;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The fields as stored, or null when the description, value or due day cannot make a bill. */
function checked(fields: BillFields) {
  const description = String(fields.description ?? "").trim();
  const value = Number(fields.value);
  const dueDate = String(fields.dueDate ?? "");
  if (!description || Number.isNaN(value) || value <= 0 || !DAY.test(dueDate)) return null;
  return {
    description,
    value,
    dueDate,
    category: fields.category || null,
    supplier: fields.supplier || null,
    recurring: Boolean(fields.recurring),
    paymentMethod: fields.paymentMethod || null,
    notes: fields.notes || null,
    reminderDays: numberOrNull(fields.reminderDays) ?? 3,
    attachmentName: fields.attachmentName || null,
  };
}

/** The instalment count: 1 when missing, 0 or not a number; whole, never below 1. */
export function installmentCount(given: unknown): number {
  const n = Math.floor(Number(given));
  return Number.isFinite(n) && n >= 1 ? n : 1;
}

/** Each instalment's value: plain cents of the share, the last one taking what the others leave. */
export function installmentValues(value: number, n: number): number[] {
  const share = plainCents(value / n);
  return Array.from({ length: n }, (_, i) => (i < n - 1 ? share : plainCents(value - share * (n - 1))));
}

/** By due day, text order; equal days keep their order. */
function byDueDate(bills: readonly Bill[]): Bill[] {
  return [...bills].sort((a, b) => (a.dueDate < b.dueDate ? -1 : a.dueDate > b.dueDate ? 1 : 0));
}

/**
 * The bill a paid one leaves behind: only a recurring bill does, and of a bill
 * split into instalments only the last one, so the split never multiplies.
 */
export function nextRecurrence(bill: Bill, createdAt: string): Bill | null {
  const number = bill.installments || 1;
  const total = bill.totalInstallments || 1;
  if (!bill.recurring || number < total) return null;
  const suffix = ` (${number}/${total})`;
  const description = total > 1 && bill.description.endsWith(suffix) ? bill.description.slice(0, -suffix.length) : bill.description;
  return {
    id: newId(),
    description,
    value: bill.value,
    dueDate: addMonthsToDay(bill.dueDate, 1),
    status: "aberta",
    paidAt: null,
    createdAt,
    category: bill.category,
    supplier: bill.supplier,
    recurring: true,
    paymentMethod: bill.paymentMethod,
    notes: bill.notes,
    installments: 1,
    totalInstallments: 1,
    reminderDays: 3,
    attachmentName: null,
  };
}

export function billActions(root: ActionRoot) {
  const { store } = root;
  const guard = createGuard();

  /** The bill form's fields as stored, once the operator may write them; null (after the notice) when not. */
  async function accepted(fields: BillFields) {
    if (!root.requirePermission("financial")) return null;
    await root.ctx.secondBatch();
    const due = String(fields.dueDate ?? "");
    if (refusedWith(root, due ? dateRefusal(due) : null)) return null;
    const given = checked(fields);
    if (!given) root.notify(invalidBillText, "error");
    else if (refusedWith(root, amountRefusal(given.value))) return null;
    return given;
  }

  async function createBill(fields: BillFields): Promise<void> {
    const given = await accepted(fields);
    if (!given) return;
    await guard.run("create", undefined, async () => {
      const n = installmentCount(fields.installments);
      const createdAt = nowIso();
      const bills: Bill[] = installmentValues(given.value, n).map((value, i) => ({
        id: newId(),
        ...given,
        description: n > 1 ? `${given.description} (${i + 1}/${n})` : given.description,
        value,
        dueDate: addMonthsToDay(given.dueDate, i),
        status: "aberta",
        paidAt: null,
        createdAt,
        installments: i + 1,
        totalInstallments: n,
      }));
      // The instalments' due days run on by months and stay inside the stored years.
      if (refusedWith(root, datesRefusal(bills.map((bill) => bill.dueDate)))) return;
      await commitOrFail(root, async (tx) => {
        for (const bill of bills) await insertBill(bill, tx);
      });
      store.set((s) => ({ bills: byDueDate([...s.bills, ...bills]) }));
      await syncSuppliers(root, [given.supplier]);
      await root.audit(
        "conta_criada",
        `${given.description} · ${formatCurrency(given.value)}${n > 1 ? ` em ${n} parcelas` : ""}`,
      );
      root.notify(n > 1 ? `${n} parcelas cadastradas` : "Conta cadastrada");
      root.frame.closeDialog("bill");
    });
  }

  async function editBill(billId: string, fields: BillFields): Promise<void> {
    const given = await accepted(fields);
    if (!given) return;
    await guard.run(`bill:${billId}`, undefined, async () => {
      const record = { id: billId, ...given };
      await commitOrFail(root, (tx) => updateBill(record, tx));
      store.set((s) => ({ bills: byDueDate(s.bills.map((b) => (b.id === billId ? { ...b, ...record } : b))) }));
      await syncSuppliers(root, [given.supplier]);
      await root.audit("conta_atualizada", `${given.description} · ${formatCurrency(given.value)}`);
      root.notify("Conta atualizada");
      root.frame.closeDialog("bill");
    });
  }

  async function payBill(given: Bill): Promise<void> {
    if (!root.requirePermission("financial")) return;
    await root.ctx.secondBatch();
    await guard.run(`bill:${given.id}`, undefined, async () => {
      const paidAt = nowIso();
      // The stored bill decides and gives the expense its values: another window may have paid, edited or removed it.
      const read: { bill: Bill | null } = { bill: null };
      const written = await commitOrRefuse(root, async (tx) => {
        const bill = (read.bill = await readBill(given.id, tx));
        if (!bill) throw new Refusal(billGoneText);
        if (bill.status !== "aberta") throw new Refusal(billAlreadyPaidText);
        const expense = expenseMovement({
          categoria: bill.category || billsCategory,
          description: bill.description,
          value: bill.value,
          date: paidAt,
        });
        const next = nextRecurrence(bill, paidAt);
        if ((await updateBillStatus(bill.id, "paga", paidAt, tx, "aberta")) !== 1) throw new Refusal(billAlreadyPaidText);
        await insertMovement(expense, tx);
        if (next) await insertBill(next, tx);
        return { bill, expense, next };
      });
      if (written === REFUSED) {
        const found = read.bill;
        store.set((s) => ({
          bills: found ? byDueDate(s.bills.map((b) => (b.id === given.id ? found : b))) : s.bills.filter((b) => b.id !== given.id),
        }));
        return;
      }
      const { bill, expense, next } = written;
      store.set((s) => {
        const bills = s.bills.map((b) => (b.id === bill.id ? { ...bill, status: "paga", paidAt } : b));
        return { bills: byDueDate(next ? [...bills, next] : bills), movements: [expense, ...s.movements] };
      });
      await root.audit("conta_paga", `${bill.description} · ${formatCurrency(bill.value)}`);
      root.notify(
        next
          ? `Conta paga · próxima recorrência criada para ${formatDateOnly(next.dueDate)}`
          : "Conta paga e lançada nas despesas",
      );
    });
  }

  async function removeBill(billId: string): Promise<void> {
    if (!root.requirePermission("financial")) return;
    await root.ctx.secondBatch();
    await guard.run(`bill:${billId}`, undefined, async () => {
      const bill = store.get().bills.find((b) => b.id === billId);
      await commitOrFail(root, (tx) => deleteBill(billId, tx));
      store.set((s) => ({ bills: s.bills.filter((b) => b.id !== billId) }));
      await root.audit(
        "conta_removida",
        bill ? `${bill.description} removida · ${formatCurrency(bill.value)}` : "Conta removida",
      );
      root.notify("Conta removida");
    });
  }

  return { createBill, editBill, payBill, removeBill };
}
