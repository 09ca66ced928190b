// Noting down a product a customer asked for.
import { ClipboardList } from "lucide-react";
import { useState } from "react";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";

export interface RequestFormFields {
  productName: string;
  customerName: string;
  phone: string;
  promisedDate: string;
  priority: string;
  assignedTo: string;
  notes: string;
}

export interface RequestFormModalProps {
  onClose: () => void;
  onSave: (form: RequestFormFields) => unknown;
}

const blank: RequestFormFields = { productName: "", customerName: "", phone: "", promisedDate: "", priority: "normal", assignedTo: "", notes: "" };

export function RequestFormModal({ onClose, onSave }: RequestFormModalProps) {
  const [form, setForm] = useState(blank);
  const set = (field: keyof RequestFormFields) => (e: { target: { value: string } }) => setForm((f) => ({ ...f, [field]: e.target.value }));
  const valid = form.productName.trim() !== "";
  return (
    <Modal
      title="Novo pedido"
      subtitle="Anote o que o cliente pediu"
      icon={ClipboardList}
      fullPage
      onClose={onClose}
      footer={
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button onClick={() => valid && onSave(form)} disabled={!valid}>Salvar pedido</Button>
        </div>
      }
    >
      <Field label="Produto pedido">
        <Input placeholder="Ex: Gin Tanqueray Rangpur" value={form.productName} onChange={set("productName")} />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Cliente (opcional)"><Input placeholder="Nome" value={form.customerName} onChange={set("customerName")} /></Field>
        <Field label="Telefone (opcional)"><Input placeholder="(11) 99999-9999" value={form.phone} onChange={set("phone")} /></Field>
      </div>
      <div className="grid grid-cols-3 gap-3">
        <Field label="Prazo prometido"><Input type="date" value={form.promisedDate} onChange={set("promisedDate")} /></Field>
        <Field label="Prioridade">
          <Select value={form.priority} onChange={set("priority")}>
            <option value="normal">Normal</option>
            <option value="alta">Alta</option>
            <option value="baixa">Baixa</option>
          </Select>
        </Field>
        <Field label="Responsável"><Input placeholder="Ex: compras" value={form.assignedTo} onChange={set("assignedTo")} /></Field>
      </div>
      <Field label="Observação (opcional)">
        <Input placeholder="Ex: quer a garrafa de 750ml" value={form.notes} onChange={set("notes")} />
      </Field>
    </Modal>
  );
}
