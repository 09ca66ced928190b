// A bill payable: new (with instalments) or edited.
import { Receipt } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import { expenseCategories, paymentMethods } from "../../domain/constants";
import { fieldText, readField, readNumber, readNumberOrZero } from "../../domain/money";
import type { Bill } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { NumberInput } from "../../ui/NumberInput";
import { Select } from "../../ui/Select";
import { usePendingAction } from "../../ui/usePendingAction";

export interface BillFormFields {
  description: string;
  value: number;
  dueDate: string;
  category: string;
  supplier: string;
  paymentMethod: string;
  recurring: boolean;
  notes: string;
  installments: number;
  reminderDays: number;
  attachmentName: string;
}

export interface BillFormProps {
  initial: Bill | null;
  onClose: () => void;
  onSave: (form: BillFormFields) => unknown;
}

export const installmentsText = "Informe de 1 a 48 parcelas";

/** A whole number of instalments from 1 to 48, else null. */
export function installmentsOf(text: string): number | null {
  const n = readNumber(text, "whole");
  return n !== null && n >= 1 && n <= 48 ? n : null;
}

export function BillForm({ initial, onClose, onSave }: BillFormProps) {
  const formId = useId();
  const editing = initial !== null;
  const [description, setDescription] = useState(initial?.description ?? "");
  const [value, setValue] = useState(initial ? fieldText(initial.value, "amount") : "");
  const [dueDate, setDueDate] = useState(initial?.dueDate ?? "");
  const [category, setCategory] = useState(initial?.category ?? "");
  const [supplier, setSupplier] = useState(initial?.supplier ?? "");
  const [paymentMethod, setPaymentMethod] = useState(initial?.paymentMethod ?? "");
  const [recurring, setRecurring] = useState(initial?.recurring ?? false);
  const [installments, setInstallments] = useState(fieldText(initial?.totalInstallments || 1, "whole"));
  const [reminderDays, setReminderDays] = useState(fieldText(initial?.reminderDays ?? 3, "whole"));
  const [attachmentName, setAttachmentName] = useState(initial?.attachmentName ?? "");
  const [notes, setNotes] = useState(initial?.notes ?? "");
  const [pending, run] = usePendingAction();

  const count = editing ? initial.totalInstallments || 1 : installmentsOf(installments);
  const countWrong = !editing && count === null;
  const amount = readField(value, "amount", initial?.value);
  const reminder = readNumberOrZero(reminderDays, "whole");
  const valid = description.trim() !== "" && amount !== null && amount > 0 && dueDate !== "" && !countWrong && reminder !== null;

  const submit = () => {
    if (!valid || count === null || amount === null || reminder === null) return;
    run(() =>
      onSave({
        description: description.trim(),
        value: amount,
        dueDate,
        category,
        supplier: supplier.trim(),
        paymentMethod,
        recurring,
        notes: notes.trim(),
        installments: count,
        reminderDays: reminder,
        attachmentName: attachmentName.trim(),
      }),
    );
  };

  return (
    <Modal
      fullPage
      wide
      title={editing ? "Editar conta a pagar" : "Nova conta a pagar"}
      subtitle="Contas e boletos a vencer, com previsão de forma de pagamento"
      icon={Receipt}
      onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>Salvar conta</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <Field label="Descrição">
          <Input placeholder="Ex: Aluguel, fornecedor X..." value={description} onChange={(e) => setDescription(e.target.value)} />
        </Field>
        <div className="grid gap-3 md:grid-cols-2">
          <Field label="Valor (R$)">
            <NumberInput kind="amount" value={value} onChange={(e) => setValue(e.target.value)} />
          </Field>
          <Field label="Vencimento">
            <Input type="date" value={dueDate} onChange={(e) => setDueDate(e.target.value)} />
          </Field>
          <Field label="Categoria (opcional)">
            <Select value={category} onChange={(e) => setCategory(e.target.value)}>
              <option value="">Sem categoria</option>
              {category && !expenseCategories.includes(category) ? <option value={category}>{category}</option> : null}
              {expenseCategories.map((c) => <option key={c} value={c}>{c}</option>)}
            </Select>
          </Field>
          <Field label="Fornecedor/beneficiário (opcional)">
            <Input placeholder="Quem vai receber" value={supplier} onChange={(e) => setSupplier(e.target.value)} />
          </Field>
          <Field label="Forma de pagamento prevista (opcional)">
            <Select value={paymentMethod} onChange={(e) => setPaymentMethod(e.target.value)}>
              <option value="">Não definida</option>
              {paymentMethods.map((m) => <option key={m.id} value={m.id}>{m.label}</option>)}
            </Select>
          </Field>
          <label className="mb-3 flex items-center gap-2 self-end text-sm" style={{ color: colors.cream }}>
            <input type="checkbox" checked={recurring} onChange={(e) => setRecurring(e.target.checked)} />
            Conta recorrente (mensal)
          </label>
        </div>
        <div className="grid gap-3 md:grid-cols-3">
          <Field label="Parcelas">
            <NumberInput kind="whole" disabled={editing} value={installments}
              aria-invalid={countWrong} onChange={(e) => setInstallments(e.target.value)} />
            {countWrong ? <span className="mt-1 block text-xs" style={{ color: colors.red }}>{installmentsText}</span> : null}
          </Field>
          <Field label="Lembrar com antecedência">
            <NumberInput kind="whole" optional placeholder="Dias" value={reminderDays} onChange={(e) => setReminderDays(e.target.value)} />
          </Field>
          <Field label="Boleto / anexo">
            <Input placeholder="Nome ou referência" value={attachmentName} onChange={(e) => setAttachmentName(e.target.value)} />
          </Field>
        </div>
        <Field label="Observações (opcional)">
          <Input placeholder="Ex: número do boleto, código de barras..." value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
      </form>
    </Modal>
  );
}
