// Creating or editing a supplier of the register.
import { Building2 } from "lucide-react";
import { useRef, useState } from "react";
import type { Supplier } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { fieldClass, inputStyle } from "../../ui/kitStyles";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";

export type SupplierForm = Pick<
  Supplier,
  "name" | "contactName" | "phone" | "email" | "document" | "address" | "paymentTerms" | "notes" | "active"
>;

export interface SupplierFormModalProps {
  initial: Supplier | null;
  onClose: () => void;
  onSave: (form: SupplierForm) => Promise<unknown> | unknown;
}

const text = (value: string | null | undefined) => value ?? "";

export function SupplierFormModal({ initial, onClose, onSave }: SupplierFormModalProps) {
  const [form, setForm] = useState<SupplierForm>(() => ({
    name: text(initial?.name),
    contactName: text(initial?.contactName),
    phone: text(initial?.phone),
    email: text(initial?.email),
    document: text(initial?.document),
    address: text(initial?.address),
    paymentTerms: text(initial?.paymentTerms),
    notes: text(initial?.notes),
    active: initial?.active !== false,
  }));
  const busy = useRef(false);
  const set = (field: Exclude<keyof SupplierForm, "active">) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [field]: e.target.value }));
  const valid = form.name.trim() !== "";
  const save = async () => {
    if (!valid || busy.current) return;
    busy.current = true;
    try {
      await onSave(form);
    } catch {
      // The root has shown the error; the form stays open with its fields.
    } finally {
      busy.current = false;
    }
  };
  return (
    <Modal
      title={initial ? "Editar fornecedor" : "Novo fornecedor"}
      subtitle="Organize compras e contas a pagar sem mexer nos cadastros existentes"
      icon={Building2}
      onClose={onClose}
      wide
      footer={
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button onClick={save} disabled={!valid}>Salvar fornecedor</Button>
        </div>
      }
    >
      <Field label="Nome do fornecedor">
        <Input placeholder="Ex: Distribuidora Central" value={form.name} onChange={set("name")} />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Nome do contato"><Input value={form.contactName} onChange={set("contactName")} /></Field>
        <Field label="Telefone"><Input value={form.phone} onChange={set("phone")} /></Field>
        <Field label="E-mail"><Input type="email" value={form.email} onChange={set("email")} /></Field>
        <Field label="CNPJ/CPF"><Input value={form.document} onChange={set("document")} /></Field>
      </div>
      <Field label="Endereço"><Input value={form.address} onChange={set("address")} /></Field>
      <Field label="Condição de pagamento">
        <Input placeholder="Ex: boleto 14 dias" value={form.paymentTerms} onChange={set("paymentTerms")} />
      </Field>
      <Field label="Observações">
        <textarea rows={3} className={fieldClass} style={inputStyle} value={form.notes} onChange={set("notes")} />
      </Field>
      <Field label="Situação">
        <Select value={form.active ? "ativo" : "inativo"} onChange={(e) => setForm((f) => ({ ...f, active: e.target.value === "ativo" }))}>
          <option value="ativo">Ativo</option>
          <option value="inativo">Inativo</option>
        </Select>
      </Field>
    </Modal>
  );
}
