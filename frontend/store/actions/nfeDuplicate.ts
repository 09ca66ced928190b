// Whether an invoice was entered before. An invoice is known by its access
// key; a number alone repeats across issuers and series, so it blocks only
// entries that were written without a key.
import type { Movement } from "../../domain/records";

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/** "NF-e #<number>" at the end of the description or before " · ". */
const namesNumber = (description: string, number: string) =>
  new RegExp(`NF-e #${escape(number)}(?: · |$)`).test(description);

export function nfeAlreadyEntered(movements: readonly Movement[], invoiceNumber: string, accessKey: string): boolean {
  const number = invoiceNumber.trim();
  const key = accessKey.trim();
  return movements.some((m) => {
    if (m.type !== "entrada" || !m.description) return false;
    const description = m.description;
    if (key && description.includes(`chave ${key}`)) return true;
    if (!number || !namesNumber(description, number)) return false;
    return key ? !description.includes("chave ") : true;
  });
}
