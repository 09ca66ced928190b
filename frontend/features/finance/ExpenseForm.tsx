// An expense: new or edited; the chosen day is stored at local noon.
import { Wallet } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import { expenseCategories } from "../../domain/constants";
import type { Movement } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { usePendingAction } from "../../ui/usePendingAction";
import { expenseFormDay, expenseFormInstant } from "./expenseFormDates";
import { fieldText, readField } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

export interface ExpenseFormFields {
  categoria: string;
  description: string;
  value: number;
  date: string;
  costCenter: string;
  receiptName: string;
}

export interface ExpenseFormProps {
  initial: Movement | null;
  onClose: () => void;
  onSave: (form: ExpenseFormFields) => unknown;
}

export function ExpenseForm({ initial, onClose, onSave }: ExpenseFormProps) {
  const formId = useId();
  const editing = initial !== null;
  const [categoria, setCategoria] = useState(initial?.categoria || expenseCategories[0]);
  const [value, setValue] = useState(initial ? fieldText(Number(initial.value) || 0, "amount") : "");
  const [day, setDay] = useState(() => expenseFormDay(initial?.date));
  const [costCenter, setCostCenter] = useState(initial?.costCenter ?? "");
  const [description, setDescription] = useState(initial?.description ?? "");
  const [receiptName, setReceiptName] = useState(initial?.receiptName ?? "");
  const [pending, run] = usePendingAction();
  const amount = readField(value, "amount", initial ? Number(initial.value) || 0 : null) ?? 0;
  const instant = expenseFormInstant(day);
  const valid = amount > 0 && instant !== null;

  const submit = () => {
    if (!valid || instant === null) return;
    run(() => onSave({ categoria, description, value: amount, date: instant, costCenter, receiptName }));
  };

  return (
    <Modal
      fullPage
      wide
      title={editing ? "Editar despesa" : "Nova despesa"}
      subtitle="Registre uma saída de caixa fora da operação de vendas"
      icon={Wallet}
      iconColor={colors.red}
      onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>{editing ? "Salvar alterações" : "Lançar despesa"}</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <div className="grid gap-3 md:grid-cols-2">
          <Field label="Categoria">
            <Select value={categoria} onChange={(e) => setCategoria(e.target.value)}>
              {expenseCategories.includes(categoria) ? null : <option value={categoria}>{categoria}</option>}
              {expenseCategories.map((c) => <option key={c} value={c}>{c}</option>)}
            </Select>
          </Field>
          <Field label="Valor (R$)">
            <NumberInput kind="amount" value={value} onChange={(e) => setValue(e.target.value)} />
          </Field>
          <Field label="Data da despesa">
            <Input type="date" value={day} onChange={(e) => setDay(e.target.value)} />
          </Field>
          <Field label="Centro de custo">
            <Input placeholder="Ex: operação, loja, entrega" value={costCenter} onChange={(e) => setCostCenter(e.target.value)} />
          </Field>
        </div>
        <Field label="Descrição (opcional)">
          <Input placeholder="Ex: conta de luz de julho" value={description} onChange={(e) => setDescription(e.target.value)} />
        </Field>
        <Field label="Comprovante / referência (opcional)">
          <Input placeholder="Ex: boleto 1023, recibo do fornecedor" value={receiptName} onChange={(e) => setReceiptName(e.target.value)} />
        </Field>
      </form>
    </Modal>
  );
}
