// The monthly profit goal's field: the typed text stays while focused, so "0,5" survives its "0".
import { useState } from "react";
import { fieldText, readField, readNumber } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

/** `onChange` gets the goal read from the text ("0" when emptied); unreadable text changes nothing. */
export function ProfitGoalInput({ goal, onChange }: { goal: number; onChange: (goal: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  const shown = typed ?? (goal > 0 ? fieldText(goal, "amount") : "");
  return (
    <NumberInput kind="amount" optional placeholder="Meta em R$" aria-label="Meta mensal de lucro" value={shown}
      onFocus={() => setTyped(shown)}
      onBlur={() => setTyped((text) => (text !== null && readNumber(text, "amount") === null && text.trim() !== "" ? text : null))}
      onChange={(e) => {
        const text = e.target.value;
        setTyped(text);
        const read = text.trim() === "" ? 0 : readField(text, "amount", goal);
        if (read !== null) onChange(read);
      }} />
  );
}
