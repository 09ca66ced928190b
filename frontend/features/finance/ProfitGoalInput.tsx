// The monthly profit goal's field: the typed text stays while focused, so "0,5" survives its "0".
import { useState } from "react";
import { amountText, readNumber, readNumberOrZero } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

/** `onChange` gets the goal read from the text ("0" when emptied); unreadable text changes nothing. */
export function ProfitGoalInput({ goal, onChange }: { goal: number; onChange: (goal: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  const shown = typed ?? (goal > 0 ? amountText(goal) : "");
  return (
    <NumberInput kind="amount" optional placeholder="Meta em R$" aria-label="Meta mensal de lucro" value={shown}
      onFocus={() => setTyped(shown)}
      onBlur={() => setTyped((text) => (text !== null && readNumber(text, "amount") === null && text.trim() !== "" ? text : null))}
      onChange={(e) => {
        const text = e.target.value;
        setTyped(text);
        const goal = readNumberOrZero(text, "amount");
        if (goal !== null) onChange(goal);
      }} />
  );
}
