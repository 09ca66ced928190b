// Sends a customer the store-credit reminder through WhatsApp.
import type { Customer } from "../../domain/records";
import { openWhatsApp } from "../../host/sharing";
import { debtReminderText } from "./debtReminderText";

export function remindDebt(customer: Customer, amount: number): void {
  openWhatsApp(debtReminderText(customer, amount), customer.phone).catch((e) => console.error("WhatsApp:", e));
}
