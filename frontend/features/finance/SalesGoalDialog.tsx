import { Target, Trash2 } from "lucide-react";
import { useState } from "react";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { NumberInput } from "../../ui/NumberInput";
import { Modal } from "../../ui/Modal";
import { goalFromText, initialGoalText } from "./salesGoalText";

export interface SalesGoalDialogProps {
  /** This month's goal, 0 when there is none. */
  currentTarget: number;
  monthLabel: string;
  onClose(): void;
  onSave(target: number): void;
  onRemove(): void;
}

export function SalesGoalDialog({ currentTarget, monthLabel, onClose, onSave, onRemove }: SalesGoalDialogProps) {
  const [text, setText] = useState(() => initialGoalText(currentTarget));
  const target = goalFromText(text, currentTarget);
  return (
    <Modal title={`Meta de vendas — ${monthLabel}`} icon={Target} onClose={onClose}>
      <Field label="Meta de faturamento (R$)">
        <NumberInput
          kind="amount"
          placeholder="Ex: 15.000,00"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      </Field>
      <div className="flex items-center gap-2">
        <Button className="flex-1 justify-center" disabled={target === null} onClick={() => target !== null && onSave(target)}>
          Salvar meta
        </Button>
        {currentTarget > 0 && (
          <Button variant="danger" aria-label="Remover meta" title="Remover meta" onClick={onRemove}>
            <Trash2 size={14} />
          </Button>
        )}
      </div>
    </Modal>
  );
}
