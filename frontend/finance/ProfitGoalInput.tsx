// The monthly profit goal's field: the typed text stays while focused, so "0.5" survives its "0".
import { useState } from "react";
import { Input } from "../shell/Input";

export function ProfitGoalInput({ goal, onChange }: { goal: number; onChange: (text: string) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  const shown = typed ?? (goal > 0 ? String(goal) : "");
  return (
    <Input type="number" min={0} step="0.01" placeholder="Meta em R$" aria-label="Meta mensal de lucro" value={shown}
      onFocus={() => setTyped(shown)}
      onBlur={() => setTyped(null)}
      onChange={(e) => {
        setTyped(e.target.value);
        onChange(e.target.value);
      }} />
  );
}
