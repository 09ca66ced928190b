import { readNumber } from "../../../domain/money";
import { largestDoseMl } from "./doseConstants";
import type { IceType } from "./doseRequest";

/** The dose builder's fields. Amounts are held as numbers; the price as typed. */
export interface DoseForm {
  spiritId: string | null;
  spiritMl: number;
  mixerId: string | null;
  mixerMl: number;
  /** Kept when the first mixer is cleared: it stays in the dose. */
  secondMixerId: string | null;
  secondMixerMl: number;
  iceType: IceType;
  priceText: string;
}

export function initialDoseForm(spiritId: string | null): DoseForm {
  return { spiritId, spiritMl: 50, mixerId: null, mixerMl: 250, secondMixerId: null, secondMixerMl: 100, iceType: "coco", priceText: "" };
}

/** A typed amount of ml; empty or unreadable reads as 0. */
export function mlFromField(text: string): number {
  return readNumber(text, "quantity") ?? 0;
}

/** The spirit amount as typed, held at the largest dose. */
export function spiritMlFromField(text: string): number {
  return Math.min(largestDoseMl, mlFromField(text));
}

/** The typed price in reais; 0 when empty or invalid. */
export function dosePrice(priceText: string): number {
  return readNumber(priceText, "amount") ?? 0;
}

export type DoseRole = "spiritId" | "mixerId" | "secondMixerId";

const roles: readonly DoseRole[] = ["spiritId", "mixerId", "secondMixerId"];

/**
 * The form with `id` in `role`. A product holds one role at a time: each role is
 * checked against the whole stock on its own, so one product in two roles could
 * sell more than is on the shelf.
 */
export function chooseProduct(form: DoseForm, role: DoseRole, id: string | null): DoseForm {
  const next = { ...form, [role]: id };
  if (id !== null) for (const other of roles) if (other !== role && next[other] === id) next[other] = null;
  return next;
}
