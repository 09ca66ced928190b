// Loyalty points: earned from purchases, never stored, less what was redeemed.
import type { LoyaltyRedemption } from "../records";
import { formatCount } from "../money";
import { customerStats, type CustomerIndex } from "./customerStats";

export interface CustomerLoyalty {
  earned: number;
  redeemed: number;
  balance: number;
}

export function customerLoyalty(
  index: CustomerIndex,
  loyaltyRedemptions: readonly LoyaltyRedemption[],
  pointsPerReal: number,
  customerId: string,
): CustomerLoyalty {
  const earned = Math.floor(customerStats(index, customerId).total * pointsPerReal);
  let redeemed = 0;
  for (const redemption of loyaltyRedemptions) if (redemption.customerId === customerId) redeemed += redemption.points;
  return { earned, redeemed, balance: earned - redeemed };
}

/** The refusal of a redemption beyond the balance. */
export function pointsShortText(balance: number): string {
  return `O cliente só tem ${formatCount(balance)} pontos disponíveis.`;
}
