import { ArrowDownCircle, ArrowUpCircle } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../../ui/colors";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { NumberInput } from "../../../ui/NumberInput";
import { readNumber } from "../../../domain/money";
import { canSaveCashMovement, cashMovementDescription, cashMovementReasons, otherReason, type CashMovementType } from "./cashMovementReasons";

export interface CashMovementDialogProps {
  type: CashMovementType;
  onClose(): void;
  onSave(value: number, description: string): unknown;
}

export function CashMovementDialog({ type, onClose, onSave }: CashMovementDialogProps) {
  const [value, setValue] = useState("");
  const [reason, setReason] = useState<string | null>(null);
  const [text, setText] = useState("");
  const title = type === "sangria" ? "Registrar sangria" : "Registrar suprimento";
  const enabled = canSaveCashMovement(value, reason, text);
  const other = reason === otherReason;
  return (
    <Modal title={title} icon={type === "sangria" ? ArrowDownCircle : ArrowUpCircle} onClose={onClose}>
      <Field label="Valor (R$)">
        <NumberInput kind="amount" autoFocus value={value} onChange={(e) => setValue(e.target.value)} />
      </Field>
      <div className="mb-3">
        <span className="mb-1 block text-xs uppercase tracking-wide" style={{ color: colors.mutedSoft }}>
          Motivo
        </span>
        <div className="flex flex-wrap gap-2" role="radiogroup" aria-label="Motivo">
          {(cashMovementReasons[type] ?? []).map((chip) => {
            const chosen = chip === reason;
            return (
              <button
                key={chip}
                type="button"
                role="radio"
                aria-checked={chosen}
                className="rounded-full px-3 py-1 text-xs font-semibold"
                style={{
                  border: `1px solid ${chosen ? colors.brass : colors.border}`,
                  background: chosen ? tint(colors.brass, 18) : "transparent",
                  color: chosen ? colors.brass : colors.cream,
                }}
                onClick={() => setReason(chip)}
              >
                {chip}
              </button>
            );
          })}
        </div>
      </div>
      <Field label={other ? "Descreva o motivo" : "Observação (opcional)"}>
        <Input
          placeholder={other ? "Informe o motivo" : "Ex: nome do fornecedor ou referência"}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </Field>
      <Button
        className="w-full justify-center"
        disabled={!enabled}
        onClick={() => enabled && reason && onSave(readNumber(value, "amount")!, cashMovementDescription(reason, text))}
      >
        {title}
      </Button>
    </Modal>
  );
}
