// The bills, expenses and customers spreadsheets.
import type { Bill, Customer, Movement } from "../../domain/records";
import type { CustomerStats } from "../../domain/derived/customerStats";
import { csvMoney, csvRow } from "../../domain/csv";

const two = (n: number) => String(n).padStart(2, "0");

/** An instant as local "dd/mm/aaaa, hh:mm:ss"; empty when missing or not a date. */
export function csvDateTime(instant: string | null | undefined): string {
  if (!instant) return "";
  const d = new Date(instant);
  if (Number.isNaN(d.getTime())) return "";
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}, ${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

export const billsCsvName = "contas-a-pagar-quintavo.csv";
export const expensesCsvName = "despesas-quintavo.csv";
export const customersCsvName = "clientes-quintavo.csv";

export function billsCsv(bills: readonly Bill[]): string {
  const header = ["descricao", "categoria", "fornecedor", "valor", "vencimento", "status", "forma_pagamento", "recorrente", "pago_em", "observacoes"];
  return (
    csvRow(header) +
    bills
      .map((b) =>
        csvRow([
          b.description,
          b.category ?? "",
          b.supplier ?? "",
          csvMoney(b.value),
          b.dueDate,
          b.status,
          b.paymentMethod ?? "",
          b.recurring ? "sim" : "não",
          csvDateTime(b.paidAt),
          b.notes ?? "",
        ]),
      )
      .join("")
  );
}

export function expensesCsv(expenses: readonly Movement[]): string {
  return (
    csvRow(["categoria", "descricao", "valor", "data"]) +
    expenses.map((e) => csvRow([e.categoria ?? "", e.description ?? "", csvMoney(e.value), csvDateTime(e.date)])).join("")
  );
}

export function customersCsv(customers: readonly Customer[], stats: (id: string) => CustomerStats): string {
  const header = ["nome", "telefone", "email", "aniversario", "tag", "compras", "total_gasto", "ultima_compra", "saldo_devedor", "observacoes"];
  return (
    csvRow(header) +
    customers
      .map((c) => {
        const s = stats(c.id);
        return csvRow([
          c.name,
          c.phone ?? "",
          c.email ?? "",
          c.birthday ?? "",
          c.tag ?? "",
          s.count,
          csvMoney(s.total),
          csvDateTime(s.last),
          csvMoney(s.saldoDevedor),
          c.notes ?? "",
        ]);
      })
      .join("")
  );
}
