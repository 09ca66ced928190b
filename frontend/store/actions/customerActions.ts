// Customers, the store-credit ("fiado") payments they make and the loyalty
// points they redeem.
import { amountRefusal, birthdayRefusal } from "../../domain/bounds";
import { nowIso, numberOrNull } from "../../domain/convert";
import {
  deleteCustomer,
  insertCustomer,
  insertCustomerPayment,
  insertLoyaltyRedemption,
  updateCustomer,
} from "../../data/customers";
import { newId } from "../../domain/ids";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Customer, CustomerPayment, LoyaltyRedemption } from "../../domain/records";
import { customerDebt } from "../../domain/derived/customerStats";
import type { ActionRoot } from "./actionRoot";
import { commitOrFail, refusedWith } from "./commit";
import { createGuard } from "./guard";

export const customerNameRequiredText = "Informe o nome do cliente.";

/** A debt below half a cent is no debt. */
const DEBT_TOLERANCE = 0.005;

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
    // The debt counts the payments received, a list of the second batch.
    await root.ctx.secondBatch();
    await guard.run(`customer:${customerId}`, undefined, async () => {
      const s = store.get();
      const customer = s.customers.find((c) => c.id === customerId);
      const debt = customerDebt(customerId, s.movements, s.salePayments, s.customerPayments);
      if (debt > DEBT_TOLERANCE && !(await root.confirm(debtorQuestion(customer?.name ?? "Cliente", debt)))) return;
      await commitOrFail(root, (tx) => deleteCustomer(customerId, tx));
      store.set((latest) => ({ customers: latest.customers.filter((c) => c.id !== customerId) }));
      await root.audit("cliente_removido", `${customer?.name ?? "Cliente"} removido`);
      root.notify("Cliente removido");
    });
  }

  async function receiveFiadoPayment(customerId: string, value: number, description?: string | null): Promise<void> {
    if (!root.requirePermission("customers")) return;
    const amount = Number(value);
    if (!(amount > 0)) return;
    if (refusedWith(root, amountRefusal(amount))) return;
    await root.ctx.secondBatch();
    await guard.run(`fiado:${customerId}`, undefined, async () => {
      const payment: CustomerPayment = {
        id: newId(),
        customerId,
        value: amount,
        date: nowIso(),
        description: description || null,
      };
      await commitOrFail(root, (tx) => insertCustomerPayment(payment, tx));
      store.set((s) => ({ customerPayments: [payment, ...s.customerPayments] }));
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
      await commitOrFail(root, (tx) => insertLoyaltyRedemption(redemption, tx));
      store.set((s) => ({ loyaltyRedemptions: [redemption, ...s.loyaltyRedemptions] }));
      await root.audit("fidelidade_resgatada", `${count} ponto(s) resgatado(s) · ${formatCurrency(redemption.value)}`);
      root.notify(`${formatCount(count)} pontos resgatados`);
      root.frame.closeDialog("redeemPoints");
    });
  }

  return { saveCustomer, removeCustomer, receiveFiadoPayment, redeemPoints };
}
