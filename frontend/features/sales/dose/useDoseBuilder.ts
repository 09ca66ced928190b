import { useMemo, useRef, useState } from "react";
import { doseBlocker, doseRequestFor } from "./doseAdding";
import { doseCandidates, firstMixerChoices, initialSpiritId, secondMixerChoices } from "./doseCandidates";
import { checkDose } from "./doseCheck";
import { chooseProduct, dosePrice, initialDoseForm, type DoseForm, type DoseRole } from "./doseForm";
import type { DoseProduct } from "./doseProduct";
import type { DoseRequest } from "./doseRequest";
import { doseSummaryText } from "./doseSummary";

/** The dose builder's state and everything drawn from it, recomputed on every change. */
export function useDoseBuilder<P extends DoseProduct>(products: readonly P[], onAdd: (request: DoseRequest) => void) {
  const candidates = useMemo(() => doseCandidates(products), [products]);
  const [form, setForm] = useState<DoseForm>(() => initialDoseForm(initialSpiritId(candidates)));
  const check = checkDose(form, candidates.byId);
  const blocker = doseBlocker(form, check);
  // The form last handed over: a second press before the page closes adds nothing.
  const handed = useRef<DoseForm | null>(null);

  const set = <K extends keyof DoseForm>(key: K, value: DoseForm[K]) => setForm((f) => ({ ...f, [key]: value }));
  const choose = (role: DoseRole, id: string | null) => setForm((f) => chooseProduct(f, role, id));
  const add = () => {
    const request = doseRequestFor(form, check);
    if (!request || handed.current === form) return;
    handed.current = form;
    onAdd(request);
  };

  return {
    candidates,
    form,
    check,
    blocker,
    summary: doseSummaryText(form, check),
    price: dosePrice(form.priceText),
    firstMixers: firstMixerChoices(candidates, form.spiritId),
    secondMixers: secondMixerChoices(candidates, form.mixerId),
    set,
    choose,
    add,
  };
}

export type DoseBuilderState = ReturnType<typeof useDoseBuilder<DoseProduct>>;
