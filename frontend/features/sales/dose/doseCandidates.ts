import { doseSpiritCategoryIds } from "./doseConstants";
import type { DoseProduct } from "./doseProduct";
import { isDoseMixer } from "./isDoseMixer";
import { withBottleVolume } from "./withBottleVolume";

export interface DoseCandidates<P extends DoseProduct> {
  /** Products with a bottle volume, stored or read from the name. */
  all: P[];
  byId: ReadonlyMap<string, P>;
  spirits: P[];
  mixers: P[];
  /** The spirit picker's list: the spirits, or every candidate when there is none. */
  spiritChoices: P[];
}

const spiritCategories: ReadonlySet<string> = new Set(doseSpiritCategoryIds);

export function doseCandidates<P extends DoseProduct>(products: readonly P[]): DoseCandidates<P> {
  const all = products.map((p) => withBottleVolume(p)).filter((p) => (p.volumeMl ?? 0) > 0);
  const spirits = all.filter((p) => spiritCategories.has(p.categoryId));
  const mixers = all.filter(isDoseMixer);
  return {
    all,
    byId: new Map(all.map((p) => [p.id, p])),
    spirits,
    mixers,
    spiritChoices: spirits.length > 0 ? spirits : all,
  };
}

/** The first-mixer picker's list: the mixers, or every candidate when there is none, without the spirit. */
export function firstMixerChoices<P extends DoseProduct>(candidates: DoseCandidates<P>, spiritId: string | null): P[] {
  const pool = candidates.mixers.length > 0 ? candidates.mixers : candidates.all;
  return pool.filter((p) => p.id !== spiritId);
}

/** The second-mixer list: only the mixers, never every candidate, without the first mixer. */
export function secondMixerChoices<P extends DoseProduct>(candidates: DoseCandidates<P>, firstMixerId: string | null): P[] {
  return candidates.mixers.filter((p) => p.id !== firstMixerId);
}

/** The spirit the page opens with: the first spirit, else the first candidate, else none. */
export function initialSpiritId(candidates: DoseCandidates<DoseProduct>): string | null {
  return (candidates.spirits[0] ?? candidates.all[0])?.id ?? null;
}
