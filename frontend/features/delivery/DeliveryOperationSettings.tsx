// "Minha loja": opening hours, the emergency close, the feature switches and the operation fields.
import { QrCode } from "lucide-react";
import { useState } from "react";
import { colors } from "../../ui/colors";
import type { DeliverySettings } from "../../domain/delivery";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { featureOn, operationFeatures, operationShown, withOperationField } from "./deliveryOperation";
import type { DeliverySave } from "../../domain/deliverySave";
import { DeliverySectionTitle } from "./DeliveryParts";
import { DeliverySwitch } from "./DeliverySwitch";
import { DeliveryTextArea } from "./DeliveryTextArea";
import { storeLinkWithoutScheme } from "./storefront";
import { storeOpenState } from "./storeOpenState";
import { NumberInput } from "../../ui/NumberInput";
import { operationFigureKinds } from "./storeSettingsFields";

export interface DeliveryOperationSettingsProps {
  form: DeliverySettings;
  set: <K extends keyof DeliverySettings>(key: K, value: DeliverySettings[K]) => void;
  onSave: DeliverySave;
}

export function DeliveryOperationSettings({ form, set, onSave }: DeliveryOperationSettingsProps) {
  // Kept apart from the form: the clear PIN is handed to the save and dropped.
  const [pin, setPin] = useState("");
  const operation = form.operation ?? {};
  const edit = (field: string, value: unknown) => set("operation", withOperationField(operation, field, value));
  const shown = (field: string) => operationShown(operation, field);
  const state = storeOpenState(form);

  const text = (field: string, label: string, placeholder?: string) => (
    <Field label={label}>
      <Input value={shown(field)} placeholder={placeholder} onChange={(e) => edit(field, e.target.value)} />
    </Field>
  );
  // Counts and amounts are never below zero; unreadable text is refused when saved.
  const number = (field: string, label: string) => (
    <Field label={label}>
      <NumberInput kind={operationFigureKinds[field]} optional value={shown(field)} onChange={(e) => edit(field, e.target.value.trim().startsWith("-") ? "0" : e.target.value)} />
    </Field>
  );
  const area = (field: string, label: string, placeholder?: string) => (
    <Field label={label}>
      <DeliveryTextArea value={shown(field)} placeholder={placeholder} onChange={(e) => edit(field, e.target.value)} />
    </Field>
  );

  async function save() {
    try {
      if ((await onSave(pin ? { financialPin: pin } : {})) === true) setPin("");
    } catch {
      // The save has shown its notice; the typed PIN stays for another try.
    }
  }

  return (
    <div className="flex flex-col gap-4" data-testid="delivery-operation">
      <Card className="flex items-center justify-between gap-4 p-5">
        <div>
          <div className="text-xs font-bold" style={{ color: colors.accent }}>CENTRAL OPERACIONAL</div>
          <h2 className="text-2xl font-bold" style={{ color: colors.cream }}>Atendimento, salão e delivery no mesmo lugar.</h2>
          <p className="text-sm" style={{ color: colors.mutedSoft }}>
            Ative somente o que sua vinarel utiliza. As opções ficam preparadas para a loja online e para a operação interna.
          </p>
        </div>
        <QrCode size={64} color={colors.accent} aria-hidden="true" className="shrink-0" />
      </Card>

      <Card className="grid gap-4 p-5 lg:grid-cols-[1fr_2fr]" style={{ borderColor: state.open ? colors.sage : colors.red }}>
        <div data-testid="operation-status">
          <div className="text-xs font-bold" style={{ color: colors.mutedSoft }}>STATUS AGORA</div>
          <div className="text-xl font-bold" style={{ color: state.open ? colors.sage : colors.red }}>{state.open ? "Loja aberta" : "Loja fechada"}</div>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>{state.reason}</div>
        </div>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field label="Abre às">
            <Input type="time" value={shown("openTime")} onChange={(e) => edit("openTime", e.target.value)} />
          </Field>
          <Field label="Fecha às">
            <Input type="time" value={shown("closeTime")} onChange={(e) => edit("closeTime", e.target.value)} />
          </Field>
          <label className="flex items-start gap-2 text-sm" style={{ color: colors.cream }}>
            <input type="checkbox" className="mt-1" checked={operation.emergencyClosed === true} onChange={(e) => edit("emergencyClosed", e.target.checked)} />
            <span>
              <span className="block font-semibold">Fechar loja agora</span>
              <span className="block text-xs" style={{ color: colors.mutedSoft }}>Use em emergências ou pausas inesperadas</span>
            </span>
          </label>
          <DeliverySwitch label="Loja online" on={form.enabled === true} onChange={(on) => set("enabled", on)} />
        </div>
      </Card>

      <Card className="p-5">
        <DeliverySectionTitle title="Recursos da operação" />
        <div className="grid gap-2 md:grid-cols-2 xl:grid-cols-3">
          {operationFeatures.map(({ field, label, icon }) => (
            <DeliverySwitch key={field} label={label} icon={icon} on={featureOn(operation, field)} onChange={(on) => edit(field, on)} />
          ))}
        </div>
      </Card>

      <div className="grid gap-4 xl:grid-cols-3">
        <Card className="p-5">
          <DeliverySectionTitle title="Salão e atendimento" />
          {number("tableCount", "Quantidade de mesas")}
          {text("printerName", "Impressora de pedidos", "Ex.: Cozinha")}
          <Field label="Senha do financeiro">
            <Input type="password" inputMode="numeric" autoComplete="new-password" maxLength={6} value={pin} placeholder="Opcional" onChange={(e) => setPin(e.target.value)} />
          </Field>
          {number("orderAlertMinutes", "Tempo limite do pedido (min)")}
          <div className="rounded-xl p-3 text-sm" style={{ background: colors.panel2 }}>
            <div className="text-xs uppercase" style={{ color: colors.mutedSoft }}>Link do QR Code</div>
            <div className="break-all font-semibold" style={{ color: colors.cream }} data-testid="qr-link">{storeLinkWithoutScheme(form.storeSlug)}</div>
          </div>
        </Card>
        <Card className="p-5">
          <DeliverySectionTitle title="Entrega e equipe" />
          {area("drivers", "Entregadores (um por linha)", "Carlos · (11) 98888-1111\nPaula · (11) 97777-2222")}
          {number("driverCommission", "Comissão por entrega (R$)")}
          {area("neighborhoodFees", "Taxas por bairro", "Centro = 5,00\nVila Nova = 8,00")}
          {area("statusMessage", "Mensagem automática de status", "Seu pedido #{pedido} avançou para {status}.")}
        </Card>
        <Card className="p-5">
          <DeliverySectionTitle title="Horários e pagamentos" />
          {area("businessHours", "Dias e horários especiais", "Ex.: Domingo fecha às 20:00\nFeriado: fechado")}
          {area("paymentMethodsText", "Formas de pagamento")}
          {area("closedMessage", "Mensagem de loja fechada", "Estamos fechados. Escolha um horário para agendar.")}
          {text("customDomain", "Domínio próprio", "pedidos.suavinarel.com.br")}
        </Card>
      </div>

      <Card className="flex flex-wrap items-center justify-between gap-3 p-4">
        <div>
          <div className="font-semibold" style={{ color: colors.cream }}>Configuração integrada</div>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>As alterações serão salvas no computador e usadas pela loja online.</div>
        </div>
        <Button onClick={() => void save()}>Salvar operação</Button>
      </Card>
    </div>
  );
}
