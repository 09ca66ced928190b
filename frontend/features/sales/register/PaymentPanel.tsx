// Taking the payments: the method, the value with its quick amounts and terminal
// buttons, the change, the fiado due date, the message and the payments listed.
import { CreditCard, Plus, QrCode, Trash2 } from "lucide-react";
import { forwardRef } from "react";
import { colors, tint } from "../../../ui/colors";
import { paymentMethodById, paymentMethods } from "../../../domain/constants";
import { fieldText, formatCurrency } from "../../../domain/money";
import { Button } from "../../../ui/Button";
import { Input } from "../../../ui/Input";
import { NumberInput } from "../../../ui/NumberInput";
import { prefix } from "./AdjustmentFields";
import type { CartPayment } from "../../../domain/cart";
import type { terminalButtons } from "./salePayments";

const caption = "mb-1.5 block text-xs font-semibold uppercase tracking-wide";
const quickAmounts = [10, 20, 50, 100, 200];
const offered = paymentMethods.filter((m) => m.id !== "cartao");

export interface PaymentPanelProps {
  remaining: number;
  method: string;
  valueText: string;
  /** "Adicionar" met unreadable text: the field names it. */
  valueChecked: boolean;
  change: number;
  dueDate: string;
  message: string;
  payments: readonly CartPayment[];
  buttons: ReturnType<typeof terminalButtons>;
  onMethod: (method: string) => void;
  onValue: (text: string) => void;
  onDueDate: (day: string) => void;
  onAdd: () => void;
  onRemove: (index: number) => void;
  onPix: () => void;
  onPoint: () => void;
  onPlugpag: () => void;
}

export const PaymentPanel = forwardRef<HTMLInputElement, PaymentPanelProps>(function PaymentPanel(props, valueRef) {
  const { remaining, method, buttons } = props;
  const cash = method === "dinheiro";
  const placeholder = cash ? "Quanto o cliente te deu" : remaining > 0 ? fieldText(remaining, "amount") : "0";
  return (
    <div className="space-y-3">
      <div className={caption} style={{ color: colors.mutedSoft }}>
        Forma de pagamento — falta pagar {formatCurrency(remaining)}
      </div>
      <div className="flex flex-wrap gap-1.5" role="group" aria-label="Forma de pagamento">
        {offered.map((m) => (
          <button
            key={m.id}
            type="button"
            aria-pressed={m.id === method}
            className="rounded-full px-3 py-1.5 text-xs font-semibold"
            style={{
              background: m.id === method ? colors.brass : colors.panel2,
              color: m.id === method ? colors.onBrass : colors.cream,
              border: `1px solid ${m.id === method ? colors.brass : colors.border}`,
            }}
            onClick={() => props.onMethod(m.id)}
          >
            {m.label}
          </button>
        ))}
      </div>
      {cash ? (
        <div className="flex flex-wrap gap-1.5">
          {quickAmounts.map((n) => (
            <button
              key={n}
              type="button"
              className="rounded-lg px-2.5 py-1 text-xs font-semibold"
              style={{ background: colors.panel2, border: `1px solid ${colors.border}`, color: colors.cream }}
              onClick={() => props.onValue(fieldText(n, "amount"))}
            >
              R$ {n}
            </button>
          ))}
        </div>
      ) : null}
      <div className="flex items-start gap-2">
        <div className="relative flex-1">
          <span className={prefix} style={{ color: colors.mutedSoft }}>
            R$
          </span>
          <NumberInput
            ref={valueRef}
            kind="amount"
            optional
            checked={props.valueChecked}
            aria-label="Valor do pagamento"
            data-sale-field="value"
            className="pl-9"
            style={{ fontSize: 16, fontWeight: 700 }}
            placeholder={placeholder}
            value={props.valueText}
            onChange={(e) => props.onValue(e.target.value)}
          />
        </div>
        {buttons.pix.shown ? (
          <Button variant="ghost" title="QR Code PIX" aria-label="QR Code PIX" disabled={!buttons.pix.enabled} onClick={props.onPix}>
            <QrCode size={16} />
          </Button>
        ) : null}
        <Button disabled={remaining <= 0} onClick={props.onAdd}>
          <Plus size={15} /> Adicionar
        </Button>
      </div>
      {buttons.plugpag.shown || buttons.point.shown ? (
        <div className="flex flex-wrap gap-2">
          {buttons.plugpag.shown ? (
            <Button variant="ghost" disabled={!buttons.plugpag.enabled} onClick={props.onPlugpag}>
              <CreditCard size={15} /> Cobrar na PagBank
            </Button>
          ) : null}
          {buttons.point.shown ? (
            <Button variant="ghost" disabled={!buttons.point.enabled} onClick={props.onPoint}>
              <CreditCard size={15} /> Cobrar na Point
            </Button>
          ) : null}
        </div>
      ) : null}
      {cash && props.change > 0 ? (
        <div className="flex items-center justify-between rounded-xl px-3 py-2" style={{ background: tint(colors.sage, 14) }}>
          <span className="text-xs font-semibold" style={{ color: colors.sage }}>
            Troco pro cliente
          </span>
          <span className="text-base font-bold" style={{ color: colors.sage }} data-testid="sale-change">
            {formatCurrency(props.change)}
          </span>
        </div>
      ) : null}
      {method === "fiado" ? (
        <div>
          <label htmlFor="sale-fiado-date" className={caption} style={{ color: colors.mutedSoft }}>
            Vencimento do fiado
          </label>
          <Input id="sale-fiado-date" data-sale-field="fiadoDate" type="date" value={props.dueDate} onChange={(e) => props.onDueDate(e.target.value)} />
          <div className="mt-1 text-[11px]" style={{ color: colors.mutedSoft }}>
            A cobrança aparecerá como vencida após essa data.
          </div>
        </div>
      ) : null}
      {props.message ? (
        <div role="alert" className="text-xs font-semibold" style={{ color: colors.red }}>
          {props.message}
        </div>
      ) : null}
      {props.payments.length > 0 ? (
        <ul className="space-y-1.5" aria-label="Pagamentos">
          {props.payments.map((p, i) => (
            <li key={i} className="flex items-center gap-2 rounded-xl px-3 py-2" style={{ background: colors.panel2, border: `1px solid ${colors.border}` }}>
              <span className="flex-1 text-sm font-semibold" style={{ color: colors.cream }}>
                {paymentMethodById(p.method)?.label ?? p.method}
              </span>
              <span className="text-sm font-bold tabular-nums" style={{ color: colors.cream }}>
                {formatCurrency(p.value)}
              </span>
              <button type="button" aria-label="Remover pagamento" className="inline-flex h-7 w-7 items-center justify-center rounded-lg" style={{ color: colors.red }} onClick={() => props.onRemove(i)}>
                <Trash2 size={14} />
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
});
