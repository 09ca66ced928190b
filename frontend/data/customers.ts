// Customers, their store-credit payments and loyalty redemptions.
import { asPassed, blankToNull, missingToNull, nowIso, numberOrNull } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapCustomer, mapCustomerPayment, mapLoyaltyRedemption } from "./mappers";
import type { Customer, CustomerPayment, LoyaltyRedemption } from "../domain/records";
import type { SqlStatement } from "../host/sql";

export async function listCustomers(db?: Db): Promise<Customer[]> {
  return (await (await handleOf(db)).select("SELECT * FROM customers ORDER BY name")).map(mapCustomer);
}

/** The columns after `name` that the insert and the update share, `created_at` aside. */
function detailValues(c: Partial<Customer>): unknown[] {
  return [
    blankToNull(c.email),
    blankToNull(c.birthday),
    blankToNull(c.tag),
    blankToNull(c.document),
    blankToNull(c.address),
    numberOrNull(c.creditLimit),
  ];
}

export async function insertCustomer(c: Partial<Customer>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO customers (id, name, phone, notes, created_at, email, birthday, tag, document, address, credit_limit)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)`,
    [
      asPassed(c.id),
      asPassed(c.name),
      blankToNull(c.phone),
      blankToNull(c.notes),
      c.createdAt || nowIso(),
      ...detailValues(c),
    ],
  );
}

/** Every column but `id` and `created_at`. */
export async function updateCustomer(c: Partial<Customer>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE customers SET name = $1, phone = $2, notes = $3, email = $4, birthday = $5, tag = $6, document = $7,
       address = $8, credit_limit = $9
     WHERE id = $10`,
    [asPassed(c.name), blankToNull(c.phone), blankToNull(c.notes), ...detailValues(c), asPassed(c.id)],
  );
}

/** Deletes the customer alone: its movements, payments and redemptions keep their reference. */
export async function deleteCustomer(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM customers WHERE id = $1", [id]);
}

export async function listCustomerPayments(db?: Db): Promise<CustomerPayment[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM customer_payments ORDER BY date DESC");
  return rows.map(mapCustomerPayment);
}

export async function insertCustomerPayment(p: Partial<CustomerPayment>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    "INSERT INTO customer_payments (id, customer_id, value, date, description) VALUES ($1, $2, $3, $4, $5)",
    [asPassed(p.id), asPassed(p.customerId), asPassed(p.value), asPassed(p.date), blankToNull(p.description)],
  );
}

export async function listLoyaltyRedemptions(db?: Db): Promise<LoyaltyRedemption[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM loyalty_redemptions ORDER BY date DESC");
  return rows.map(mapLoyaltyRedemption);
}

/** The statement that writes one use of loyalty points. */
export function loyaltyRedemptionInsert(r: Partial<LoyaltyRedemption>): SqlStatement {
  return {
    query: "INSERT INTO loyalty_redemptions (id, customer_id, points, value, date, notes) VALUES ($1, $2, $3, $4, $5, $6)",
    values: [asPassed(r.id), asPassed(r.customerId), asPassed(r.points), missingToNull(r.value), asPassed(r.date), blankToNull(r.notes)],
  };
}

export async function insertLoyaltyRedemption(r: Partial<LoyaltyRedemption>, db?: Db): Promise<void> {
  const { query, values } = loyaltyRedemptionInsert(r);
  await (await handleOf(db)).execute(query, values);
}

/** A customer's account as stored: the store-credit sales, the sale lines' value, and the payments and redemptions. */
export interface StoredCustomerAccount {
  /** The store-credit ("fiado") payments of the customer's sales. */
  fiado: number;
  /** The value of the customer's sale lines, which earns the loyalty points. */
  purchases: number;
  payments: CustomerPayment[];
  redemptions: LoyaltyRedemption[];
}

export async function readCustomerAccount(customerId: string, db?: Db): Promise<StoredCustomerAccount> {
  const handle = await handleOf(db);
  const [sums] = await handle.select<{ fiado: unknown; purchases: unknown }>(
    `SELECT
       (SELECT COALESCE(SUM(p.value), 0) FROM sale_payments p
         WHERE p.method = 'fiado'
           AND p.sale_id IN (SELECT sale_id FROM movements WHERE type = 'saida' AND customer_id = $1 AND sale_id IS NOT NULL)) AS fiado,
       (SELECT COALESCE(SUM(value), 0) FROM movements WHERE type = 'saida' AND customer_id = $1) AS purchases`,
    [customerId],
  );
  const payments = await handle.select("SELECT * FROM customer_payments WHERE customer_id = $1 ORDER BY date DESC", [customerId]);
  const redemptions = await handle.select("SELECT * FROM loyalty_redemptions WHERE customer_id = $1 ORDER BY date DESC", [customerId]);
  return {
    fiado: Number(sums?.fiado) || 0,
    purchases: Number(sums?.purchases) || 0,
    payments: payments.map(mapCustomerPayment),
    redemptions: redemptions.map(mapLoyaltyRedemption),
  };
}
