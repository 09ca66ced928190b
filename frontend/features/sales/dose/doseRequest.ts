// What the dose builder hands to the point of sale: one drink sold by the millilitre.

export type IceType = "coco" | "comum" | "sem";

export interface DoseRequest {
  /** The spirit product. */
  baseId: string;
  /** Millilitres of spirit. */
  baseMl: number;
  /** The first mixer, or null. */
  mixerId: string | null;
  /** Millilitres of the first mixer; always sent, used only for a bulk mixer. */
  mixerMl: number;
  /** The second mixer, or null. */
  secondMixerId: string | null;
  /** Millilitres of the second mixer; always sent, used only for a bulk mixer. */
  secondMixerMl: number;
  iceType: IceType;
  /** Price of the whole dose, in reais. */
  price: number;
}
