// The WhatsApp notice that a requested product has arrived.
import type { Request } from "../../domain/records";

export function requestNoticeText(request: Pick<Request, "customerName" | "productName">): string {
  const name = request.customerName ? ` ${request.customerName}` : "";
  return `Oi${name}! O produto "${request.productName}" que você pediu já chegou na loja 🙂`;
}
