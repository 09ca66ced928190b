// Hands a text to WhatsApp or to the mail program through the system's opener;
// the user sends it from there.
import { openUrl } from "./opener";

/**
 * A phone number as WhatsApp's international digits: digits only, leading zeros
 * dropped; a local number (area code and 8 or 9 digits: 10 or 11 digits) gets
 * Brazil's 55 in front, even when its area code is 55; a longer number already
 * starting with 55 stays as it is; any other gets 55 in front. No digits → null.
 */
export function normalizeWhatsAppPhone(phone: string | null | undefined): string | null {
  const digits = String(phone ?? "")
    .replace(/\D/g, "")
    .replace(/^0+/, "");
  if (!digits) return null;
  if (digits.length === 10 || digits.length === 11) return `55${digits}`;
  return digits.startsWith("55") ? digits : `55${digits}`;
}

/** The WhatsApp link for a text: a chat with the number when there is one, else the share page. */
function whatsAppUrl(text: string, phone?: string | null): string {
  const number = normalizeWhatsAppPhone(phone);
  const encoded = encodeURIComponent(String(text ?? ""));
  return number ? `https://wa.me/${number}?text=${encoded}` : `https://api.whatsapp.com/send?text=${encoded}`;
}

/** Opens a WhatsApp chat holding the text; resolves once the shell has taken the link. */
export function openWhatsApp(text: string, phone?: string | null): Promise<void> {
  return openUrl(whatsAppUrl(text, phone));
}

/** Opens a new message in the mail program, no recipient filled in. */
export function openMailto(subject: string, body: string): Promise<void> {
  const encode = (part: string) => encodeURIComponent(String(part ?? ""));
  return openUrl(`mailto:?subject=${encode(subject)}&body=${encode(body)}`);
}
