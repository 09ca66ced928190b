// The records the point of sale builds and hands to the sale action.
import type { SalePaymentInput } from "./records";

/**
 * One cart line. A plain unit line carries no `price` (it is priced when shown and
 * again when the sale is written); a pack line stores the pack's price and its units;
 * a combo line the scaled list price; a dose line its fraction of a bottle.
 */
export interface CartItem {
  productId: string;
  /** Units on a plain line, packs on a pack line, a fraction of a bottle on a dose line. */
  qty: number;
  /** Price of one presentation; absent on plain unit lines. */
  price?: number;
  presentationId?: string;
  presentationName?: string;
  /** Units in one pack of a pack line; 1 (or absent) elsewhere. */
  unitsPerPresentation?: number;
  comboId?: string;
  comboName?: string;
  doseGroupId?: string;
  doseLabel?: string;
}

/** One payment of a sale: cash, card, PIX, voucher or store credit. */
export interface CartPayment {
  method: string;
  value: number;
  /** Store credit: the chosen due day, or null. */
  dueDate?: string | null;
  /** Terminal payments approved at the counter. */
  terminal?: string;
  provider?: string;
  transactionCode?: string;
  cardBrand?: string;
  nsu?: string;
  installments?: number;
  /** What the customer paid for this payment, when a card's interest makes it more than `value`. */
  grossValue?: number;
}

/** A payment as the point of sale or a terminal hands it over. */
export type SalePaymentGiven = CartPayment & SalePaymentInput;

/** The refusal of a sale whose lines, priced again, no longer come to what its payments were taken for. */
export const saleTotalChangedText = "O total da venda mudou. Confira o carrinho e confirme de novo.";

/** One sale as the point of sale hands it to the sale action. */
export interface SaleRequest {
  cart: readonly CartItem[] | null | undefined;
  payments: readonly SalePaymentGiven[] | null | undefined;
  customerId?: string | null;
  /** Reais taken off the whole sale: manual, points and quantity promotion together. */
  discount?: number;
  /** Whole loyalty points spent on the discount. */
  points?: number;
  /** Reais added to the whole sale. */
  addition?: number;
  /** The part of the discount the operator's limit applies to; the discount when not given. */
  discountForLimit?: number;
  /** The quantity promotion inside `discount`, priced again when the sale is written. */
  quantityPromo?: number;
  /** What the payments were taken for: the sale is refused when its lines, priced as written, come to another amount. */
  total?: number;
}
