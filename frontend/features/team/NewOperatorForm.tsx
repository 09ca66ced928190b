import { Check, Crown, Eye, EyeOff, KeyRound, Plus } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../ui/colors";
import type { Operator } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { IconBadge } from "../../ui/IconBadge";
import { Input } from "../../ui/Input";
import { cardShadow } from "../../ui/kitStyles";
import { defaultPermissions } from "../../domain/permissions";
import { hashPin } from "../../domain/pin";
import { Select } from "../../ui/Select";
import { ShiftField } from "./ShiftField";
import { figuresReadable, offeredRoles, pinDigits } from "./teamView";
import { NumberInput } from "../../ui/NumberInput";
import { readNumber } from "../../domain/money";

const roleHints: Record<string, string> = {
  seller: "Vendedor: vendas e atendimento.",
  cashier: "Caixa: vendas, clientes e operações de caixa.",
  manager: "Gerente: operação completa, exceto configurações.",
};

const empty = {
  name: "",
  phone: "",
  pin: "",
  commission: "",
  role: "seller",
  shift: "",
  discountLimit: "",
  target: "",
  notes: "",
  isOwner: false,
};

/** "Novo operador": the form is cleared before the PIN is hashed, so a second press finds nothing to send. */
export function NewOperatorForm({ onSave }: { onSave(fields: Partial<Operator>): void }) {
  const [form, setForm] = useState(empty);
  const [showPin, setShowPin] = useState(false);
  const set = (patch: Partial<typeof empty>) => setForm((f) => ({ ...f, ...patch }));
  const canSave = form.name.trim() !== "" && form.pin.length >= 4 && figuresReadable(form);

  const save = async () => {
    if (!canSave) return;
    const f = form;
    setForm(empty);
    const role = f.isOwner ? "admin" : f.role;
    const fields: Partial<Operator> = {
      name: f.name.trim(),
      commissionPct: f.isOwner ? null : readNumber(f.commission, "quantity"),
      isOwner: f.isOwner,
      role,
      permissions: defaultPermissions(role),
      phone: f.phone.trim(),
      notes: f.notes.trim(),
      active: true,
      discountLimitPct: readNumber(f.discountLimit, "quantity"),
      salesTarget: readNumber(f.target, "amount"),
      defaultShift: f.shift,
    };
    fields.pin = await hashPin(f.pin);
    onSave(fields);
  };

  return (
    <section
      className="flex flex-col gap-3 p-5"
      style={{ background: colors.panel, border: `1px solid ${colors.border}`, borderRadius: 20, boxShadow: cardShadow }}
    >
      <div className="flex items-start gap-3">
        <div className="flex-1">
          <div style={{ fontSize: 10, fontWeight: 800, letterSpacing: "0.17em", color: colors.brass, textTransform: "uppercase" }}>
            Cadastro completo
          </div>
          <h3 style={{ fontSize: 18, fontWeight: 700 }}>Novo operador</h3>
          <p style={{ fontSize: 13, color: colors.mutedSoft }}>Defina acesso, rotina e limites antes de colocar alguém no atendimento.</p>
        </div>
        <IconBadge icon={KeyRound} color={colors.brass} size={34} />
      </div>
      <Field label="Nome completo">
        <Input placeholder="Ex.: João da Silva" value={form.name} onChange={(e) => set({ name: e.target.value })} />
      </Field>
      <Field label="Telefone (opcional)">
        <Input placeholder="(11) 99999-9999" value={form.phone} onChange={(e) => set({ phone: e.target.value })} />
      </Field>
      <Field label="PIN de acesso (4 a 6 dígitos)">
        <div className="flex gap-2">
          <Input
            type={showPin ? "text" : "password"}
            inputMode="numeric"
            maxLength={6}
            placeholder="0000"
            value={form.pin}
            onChange={(e) => set({ pin: pinDigits(e.target.value) })}
          />
          <Button variant="ghost" aria-label={showPin ? "Ocultar PIN" : "Mostrar PIN"} onClick={() => setShowPin((v) => !v)}>
            {showPin ? <EyeOff size={16} /> : <Eye size={16} />}
          </Button>
        </div>
      </Field>
      <Field label="Comissão sobre vendas (%)">
        <NumberInput
          kind="quantity"
          optional
          disabled={form.isOwner}
          placeholder={form.isOwner ? "Administrador" : "Ex.: 2,5"}
          value={form.isOwner ? "" : form.commission}
          onChange={(e) => set({ commission: e.target.value })}
        />
      </Field>
      {!form.isOwner && (
        <Field label="Perfil de acesso">
          <Select value={form.role} onChange={(e) => set({ role: e.target.value })}>
            {offeredRoles.map((r) => (
              <option key={r.id} value={r.id}>
                {r.label}
              </option>
            ))}
          </Select>
          <p style={{ fontSize: 12, color: colors.mutedSoft, marginTop: 4 }}>{roleHints[form.role]}</p>
        </Field>
      )}
      <ShiftField value={form.shift} onChange={(shift) => set({ shift })} />
      <Field label="Limite de desconto (%)">
        <NumberInput kind="quantity" optional placeholder="Sem limite" value={form.discountLimit} onChange={(e) => set({ discountLimit: e.target.value })} />
      </Field>
      <Field label="Meta mensal de vendas (R$)">
        <NumberInput kind="amount" optional placeholder="Opcional" value={form.target} onChange={(e) => set({ target: e.target.value })} />
      </Field>
      <Field label="Observação interna">
        <Input
          placeholder="Ex.: responsável pelo turno da noite; pode abrir o caixa."
          value={form.notes}
          onChange={(e) => set({ notes: e.target.value })}
        />
      </Field>
      <button
        type="button"
        aria-pressed={form.isOwner}
        onClick={() => set({ isOwner: !form.isOwner })}
        className="flex w-full items-center justify-center gap-2 rounded-full px-4 py-2 text-sm font-semibold"
        style={{
          border: `1px solid ${form.isOwner ? colors.brass : colors.border}`,
          background: form.isOwner ? tint(colors.brass, 14) : "transparent",
          color: form.isOwner ? colors.brass : colors.cream,
        }}
      >
        {form.isOwner ? <Check size={15} /> : <Crown size={15} />}
        {form.isOwner ? "Administrador principal — acesso total" : "Definir como administrador principal"}
      </button>
      <Button className="w-full justify-center" disabled={!canSave} onClick={() => void save()}>
        <Plus size={16} />
        {form.isOwner ? "Salvar administrador" : "Salvar operador"}
      </Button>
    </section>
  );
}
