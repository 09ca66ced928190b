// Customers, the store-credit ("fiado") payments they make and the loyalty
// points they redeem.
import { amountRefusal, birthdayRefusal } from "../../domain/bounds";
import { nowIso, numberOrNull } from "../../domain/convert";
import {
  deleteCustomer,
  insertCustomer,
  insertCustomerPayment,
  insertLoyaltyRedemption,
  readCustomerAccount,
  updateCustomer,
  type StoredCustomerAccount,
} from "../../data/customers";
import { insertCashMovement, readOpenCashSession } from "../../data/cash";
import { newId } from "../../domain/ids";
import { formatCount, formatCurrency } from "../../domain/money";
import type { CashMovement, Customer, CustomerPayment, LoyaltyRedemption } from "../../domain/records";
import { customerDebt } from "../../domain/derived/customerStats";
import { olderFiado } from "../../domain/derived/olderSums";
import { pointsShortText } from "../../domain/derived/customerLoyalty";
import { saveFailedText, type ActionRoot } from "./actionRoot";
import { commitOrFail, commitOrRefuse, REFUSED, Refusal, refusedWith } from "./commit";
import { createGuard } from "./guard";

export const customerNameRequiredText = "Informe o nome do cliente.";
/** Another window closed the shift the payment was to enter: nothing is written, and the dialog stops offering the drawer. */
export const noOpenDrawerText = "O caixa já foi fechado: o pagamento não foi registrado. Confira e registre de novo.";

/** The deposit a fiado payment received in cash leaves in the drawer. */
export const fiadoDepositText = (customerName: string) => `Pagamento de fiado · ${customerName}`;

/** A debt below half a cent is no debt. */
const DEBT_TOLERANCE = 0.005;

/** What the customer owes on store credit as stored: their sales' fiado less what they paid. */
const storedDebt = (account: StoredCustomerAccount) => account.fiado - account.payments.reduce((sum, p) => sum + p.value, 0);

/** A payment refused because the debt the dialog showed is no longer the stored one. */
export function debtChangedText(name: string, debt: number): string {
  return `O fiado de ${name} mudou em outra janela: a dívida agora é ${formatCurrency(debt)}. Confira o valor e registre de novo.`;
}

export function debtorQuestion(name: string, debt: number): string {
  return `${name} ainda deve ${formatCurrency(debt)} no fiado. Excluir o cadastro mesmo assim? As vendas e os pagamentos continuam registrados.`;
}

/** The customer as stored: empty texts as null, the credit limit a number or null. */
function storedForm(customer: Partial<Customer>): Partial<Customer> {
  const record: Partial<Customer> = { ...customer, name: String(customer.name ?? "").trim() };
  for (const key of ["phone", "notes", "email", "birthday", "tag", "document", "address"] as const) {
    if (key in customer) record[key] = customer[key] || null;
  }
  if ("creditLimit" in customer) record.creditLimit = numberOrNull(customer.creditLimit);
  return record;
}

export function customerActions(root: ActionRoot) {
  const { store } = root;
  const guard = createGuard();

  async function saveCustomer(customer: Partial<Customer>): Promise<void> {
    if (!root.requirePermission("customers")) return;
    // An edit lays the form over the stored customer: a field the form did not send keeps its value.
    const stored = customer.id ? store.get().customers.find((c) => c.id === customer.id) : undefined;
    const record = storedForm({ ...stored, ...customer });
    if (!record.name) {
      root.notify(customerNameRequiredText, "error");
      return;
    }
    const typed =
      (customer.birthday ? birthdayRefusal(customer.birthday) : null) ??
      ("creditLimit" in customer ? amountRefusal(customer.creditLimit) : null);
    if (refusedWith(root, typed)) return;
    await guard.run(`customer:${customer.id ?? "new"}`, undefined, async () => {
      if (customer.id) {
        await commitOrFail(root, (tx) => updateCustomer(record, tx));
        store.set((s) => ({ customers: s.customers.map((c) => (c.id === customer.id ? { ...c, ...record } : c)) }));
        const limit = record.creditLimit != null ? ` · limite ${formatCurrency(record.creditLimit)}` : "";
        await root.audit("cliente_atualizado", `${record.name} atualizado${limit}`);
        root.notify("Cliente atualizado");
      } else {
        const created = { ...record, id: newId(), createdAt: nowIso() } as Customer;
        await commitOrFail(root, (tx) => insertCustomer(created, tx));
        store.set((s) => ({ customers: [...s.customers, created] }));
        await root.audit("cliente_criado", `${created.name} cadastrado`);
        root.notify("Cliente cadastrado");
      }
      root.frame.closeDialog("customer");
    });
  }

  async function removeCustomer(customerId: string): Promise<void> {
    if (!root.requirePermission("customers")) return;
    await root.ctx.secondBatch();
    await guard.run(`customer:${customerId}`, undefined, async () => {
      const s = store.get();
      const customer = s.customers.find((c) => c.id === customerId);
      // The debt as stored: the older history may still be read behind the screens.
      let account: StoredCustomerAccount;
      try {
        account = await readCustomerAccount(customerId);
      } catch (failure) {
        root.failed(failure, saveFailedText);
        throw failure;
      }
      const debt = storedDebt(account);
      if (debt > DEBT_TOLERANCE && !(await root.confirm(debtorQuestion(customer?.name ?? "Cliente", debt)))) return;
      await commitOrFail(root, (tx) => deleteCustomer(customerId, tx));
      store.set((latest) => ({ customers: latest.customers.filter((c) => c.id !== customerId) }));
      await root.audit("cliente_removido", `${customer?.name ?? "Cliente"} removido`);
      root.notify("Cliente removido");
    });
  }

  /** Memory takes the customer's payments and redemptions as the transaction read them. */
  function patchAccount(customerId: string, account: StoredCustomerAccount) {
    store.set((s) => ({
      customerPayments: [...account.payments, ...s.customerPayments.filter((p) => p.customerId !== customerId)],
      loyaltyRedemptions: [...account.redemptions, ...s.loyaltyRedemptions.filter((r) => r.customerId !== customerId)],
    }));
  }

  /**
   * `intoDrawer`: the money was received in cash at the counter, so the same
   * transaction deposits it in the open shift's drawer, the shift read there.
   */
  async function receiveFiadoPayment(
    customerId: string,
    value: number,
    description?: string | null,
    intoDrawer: boolean = false,
  ): Promise<void> {
    if (!root.requirePermission("customers")) return;
    const amount = Number(value);
    if (!(amount > 0)) return;
    if (refusedWith(root, amountRefusal(amount))) return;
    await root.ctx.secondBatch();
    // The debt the dialog showed is summed over the whole history: the older rows' summaries stand in for those rows until they are in.
    if (!store.get().olderSums) await root.ctx.history();
    await guard.run(`fiado:${customerId}`, undefined, async () => {
      const date = nowIso();
      const s = store.get();
      const shown = customerDebt(customerId, s.movements, s.salePayments, s.customerPayments) + olderFiado(s.olderSums, customerId);
      const name = s.customers.find((c) => c.id === customerId)?.name || "Cliente";
      const payment: CustomerPayment = {
        id: newId(),
        customerId,
        value: amount,
        date,
        description: description || null,
      };
      const read: { account: StoredCustomerAccount | null; drawerClosed: boolean } = { account: null, drawerClosed: false };
      const written = await commitOrRefuse(root, async (tx) => {
        const account = (read.account = await readCustomerAccount(customerId, tx));
        // A payment above the debt is taken when the debt shown is the stored one; one decided on a debt another
        // window has since lowered would be counted twice.
        const debt = storedDebt(account);
        if (Math.abs(debt - shown) > DEBT_TOLERANCE && amount > debt + DEBT_TOLERANCE) throw new Refusal(debtChangedText(name, debt));
        let deposit: CashMovement | null = null;
        if (intoDrawer) {
          const session = await readOpenCashSession(tx);
          if (!session) {
            read.drawerClosed = true;
            throw new Refusal(noOpenDrawerText);
          }
          deposit = { id: newId(), sessionId: session.id, type: "suprimento", value: amount, description: fiadoDepositText(name), date };
          await insertCashMovement(deposit, tx);
        }
        await insertCustomerPayment(payment, tx);
        return deposit;
      });
      if (written === REFUSED) {
        if (read.account) patchAccount(customerId, read.account);
        if (read.drawerClosed) {
          // Another window closed the shift: memory learns it, so the dialog stops offering the drawer.
          const sessions = await root.ctx.data.listCashSessions().catch(() => null);
          if (sessions) store.set({ cashSessions: sessions });
        }
        return;
      }
      store.set((latest) => ({
        customerPayments: [payment, ...latest.customerPayments],
        ...(written ? { cashMovements: [written, ...latest.cashMovements] } : {}),
      }));
      await root.audit("fiado_recebido", `Pagamento de fiado recebido · ${formatCurrency(amount)}`);
      root.notify(`Pagamento de ${formatCurrency(amount)} registrado`);
      root.frame.closeDialog("fiadoPayment");
    });
  }

  async function redeemPoints(customerId: string, points: number, value?: number | null, notes?: string | null): Promise<void> {
    if (!root.requirePermission("customers")) return;
    const count = Number(points);
    if (!(count > 0)) return;
    await root.ctx.secondBatch();
    await guard.run(`points:${customerId}`, undefined, async () => {
      const redemption: LoyaltyRedemption = {
        id: newId(),
        customerId,
        points: count,
        value: Number(value) || 0,
        date: nowIso(),
        notes: notes || null,
      };
      const pointsPerReal = store.get().pointsPerReal;
      const read: { account: StoredCustomerAccount | null } = { account: null };
      const written = await commitOrRefuse(root, async (tx) => {
        // The balance as stored: points another window redeemed are gone.
        const account = (read.account = await readCustomerAccount(customerId, tx));
        const balance = Math.floor(account.purchases * pointsPerReal) - account.redemptions.reduce((sum, r) => sum + r.points, 0);
        if (count > balance) throw new Refusal(pointsShortText(Math.max(0, balance)));
        await insertLoyaltyRedemption(redemption, tx);
      });
      if (written === REFUSED) {
        if (read.account) patchAccount(customerId, read.account);
        return;
      }
      store.set((s) => ({ loyaltyRedemptions: [redemption, ...s.loyaltyRedemptions] }));
      await root.audit("fidelidade_resgatada", `${count} ponto(s) resgatado(s) · ${formatCurrency(redemption.value)}`);
      root.notify(`${formatCount(count)} pontos resgatados`);
      root.frame.closeDialog("redeemPoints");
    });
  }

  return { saveCustomer, removeCustomer, receiveFiadoPayment, redeemPoints };
}
