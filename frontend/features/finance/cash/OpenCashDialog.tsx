import { Wallet } from "lucide-react";
import { useState } from "react";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { NumberInput } from "../../../ui/NumberInput";
import { readNumber } from "../../../domain/money";
import { canOpenCash } from "./cashMovementReasons";

export interface OpenCashDialogProps {
  defaultOperator: string;
  onClose(): void;
  onSave(amount: number, operator: string): unknown;
}

export function OpenCashDialog({ defaultOperator, onClose, onSave }: OpenCashDialogProps) {
  const [value, setValue] = useState("");
  const [operator, setOperator] = useState(defaultOperator ?? "");
  const enabled = canOpenCash(value);
  return (
    <Modal title="Abrir caixa" icon={Wallet} onClose={onClose}>
      <Field label="Valor de abertura (troco inicial, R$)">
        <NumberInput kind="amount" autoFocus value={value} onChange={(e) => setValue(e.target.value)} />
      </Field>
      <Field label="Operador (opcional)">
        <Input placeholder="Quem está abrindo o caixa" value={operator} onChange={(e) => setOperator(e.target.value)} />
      </Field>
      <Button className="w-full justify-center" disabled={!enabled} onClick={() => enabled && onSave(readNumber(value, "amount")!, operator)}>
        Abrir caixa
      </Button>
    </Modal>
  );
}
