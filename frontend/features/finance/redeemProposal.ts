// The discount proposed for a number of loyalty points.
import { round2 } from "../../domain/money";

export function redeemProposal(points: number, pointValue: number): number {
  const p = Number(points);
  const v = Number(pointValue);
  return Number.isFinite(p) && Number.isFinite(v) && p > 0 ? round2(p * v) : 0;
}
