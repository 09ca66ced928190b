// A customer's record: new or edited.
import { UserRound } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { usePendingAction } from "../../ui/usePendingAction";
import { fieldText, readField, readNumber } from "../../domain/money";
import { NumberInput } from "../../ui/NumberInput";

export interface CustomerFormProps {
  initial: Customer | null;
  onClose: () => void;
  onSave: (customer: Partial<Customer> & { name: string }) => unknown;
}

export const negativeLimitText = "O limite não pode ser negativo";

const fieldsOf = (c: Customer | null) => ({
  name: c?.name ?? "",
  phone: c?.phone ?? "",
  email: c?.email ?? "",
  birthday: c?.birthday ?? "",
  tag: c?.tag ?? "",
  document: c?.document ?? "",
  creditLimit: c?.creditLimit == null ? "" : fieldText(c.creditLimit, "amount"),
  address: c?.address ?? "",
  notes: c?.notes ?? "",
});

export function CustomerForm({ initial, onClose, onSave }: CustomerFormProps) {
  const formId = useId();
  const [f, setF] = useState(() => fieldsOf(initial));
  const [pending, run] = usePendingAction();
  const set = (key: keyof typeof f) => (e: { target: { value: string } }) => setF((old) => ({ ...old, [key]: e.target.value }));
  const limitText = f.creditLimit.trim();
  const limit = limitText === "" ? null : readField(limitText, "amount", initial?.creditLimit);
  const limitWrong = limitText !== "" && limit === null;
  const negative = limitText.startsWith("-") && readNumber(limitText.slice(1), "amount") !== null;
  const valid = f.name.trim() !== "" && !limitWrong;

  const submit = () => {
    if (!valid) return;
    run(() => onSave({ ...(initial ? { id: initial.id } : {}), ...f, creditLimit: limit }));
  };

  return (
    <Modal
      fullPage
      wide
      title={initial ? "Editar cliente" : "Novo cliente"}
      subtitle={initial ? initial.name : "Cadastre um cliente pra acompanhar compras e fiado"}
      icon={UserRound}
      onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>Salvar cliente</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <div className="grid gap-3 md:grid-cols-2">
          <Field label="Nome"><Input placeholder="Ex: Maria da Silva" value={f.name} onChange={set("name")} /></Field>
          <Field label="Telefone (opcional)"><Input placeholder="(11) 99999-9999" value={f.phone} onChange={set("phone")} /></Field>
          <Field label="E-mail (opcional)"><Input type="email" value={f.email} onChange={set("email")} /></Field>
          <Field label="Aniversário (opcional)"><Input type="date" value={f.birthday} onChange={set("birthday")} /></Field>
          <Field label="Tag (opcional)"><Input placeholder="Ex: revendedor, empresa..." value={f.tag} onChange={set("tag")} /></Field>
          <Field label="CPF/CNPJ (opcional)"><Input placeholder="Documento do cliente" value={f.document} onChange={set("document")} /></Field>
          <Field label="Limite de fiado (R$)">
            <NumberInput kind="amount" optional placeholder="Sem limite definido" value={f.creditLimit} onChange={set("creditLimit")} />
            {negative ? <span className="mt-1 block text-xs" style={{ color: colors.red }}>{negativeLimitText}</span> : null}
          </Field>
          <Field label="Endereço (opcional)"><Input placeholder="Rua, número, bairro e cidade" value={f.address} onChange={set("address")} /></Field>
        </div>
        <Field label="Observações (opcional)"><Input placeholder="Ex: prefere vinho tinto seco" value={f.notes} onChange={set("notes")} /></Field>
      </form>
    </Modal>
  );
}
