// Takes the payments of a quote turned into a sale; one conversion per press.
import { Plus, ShoppingCart, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { colors, tint } from "../../../ui/colors";
import { paymentMethods } from "../../../domain/constants";
import { fieldText, formatCurrency, formatQuantity, readNumber } from "../../../domain/money";
import type { Product, Quote } from "../../../domain/records";
import { Button } from "../../../ui/Button";
import { Modal } from "../../../ui/Modal";
import { NumberInput } from "../../../ui/NumberInput";
import { methodLabel } from "../../../domain/derived/salesInsights";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { paymentState, paymentToAdd, type DraftPayment } from "./quoteDraft";
import { quoteTotal } from "./quoteFigures";

export interface QuoteConversionModalProps {
  quote: Quote;
  productById?: ReadonlyMap<string, Product>;
  onClose: () => void;
  onConfirm: (payments: DraftPayment[]) => unknown;
}

const none = new Map<string, Product>();

export function QuoteConversionModal({ quote, productById = none, onClose, onConfirm }: QuoteConversionModalProps) {
  const total = quoteTotal(quote);
  const [payments, setPayments] = useState<DraftPayment[]>([]);
  const [method, setMethod] = useState<string>(paymentMethods[0].id);
  const [valueText, setValueText] = useState("");
  // Set when "Adicionar" met unreadable text: the field names it.
  const [valueChecked, setValueChecked] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const { remaining } = paymentState(total, payments);

  useEffect(() => {
    if (remaining > 0) setValueText((text) => (text === "" ? fieldText(remaining, "amount") : text));
  }, [remaining]);

  const add = () => {
    const typed = readNumber(valueText, "amount");
    if (typed === null && valueText.trim() !== "") {
      setValueChecked(true);
      return;
    }
    const value = paymentToAdd(typed, remaining);
    if (value === null) return;
    setPayments([...payments, { method, value }]);
    setValueText("");
  };
  // Disabled from the press until the root answers; a refused sale keeps the payments.
  const confirm = async () => {
    if (confirming) return;
    setConfirming(true);
    try {
      await onConfirm(payments);
    } catch (e) {
      console.error("conversão de orçamento:", e);
    } finally {
      setConfirming(false);
    }
  };

  return (
    <Modal title="Converter orçamento em venda" icon={ShoppingCart} onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Voltar</Button>
          <Button disabled={confirming || payments.length === 0 || remaining > 0} onClick={confirm}>Confirmar conversão</Button>
        </>
      }>
      <ul className="mb-3 flex flex-col gap-1 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
        {quote.items.map((item, i) => (
          <li key={`${item.productId}-${i}`} className="flex justify-between gap-2 text-sm">
            <span style={{ color: colors.muted }}>{`${productLabel(productById.get(item.productId))} × ${formatQuantity(item.qty)}`}</span>
            <span style={{ color: colors.cream }}>{formatCurrency(item.price * item.qty)}</span>
          </li>
        ))}
      </ul>
      <div className="mb-2 text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>{`Forma de pagamento — falta pagar ${formatCurrency(remaining)}`}</div>
      <div className="mb-2 flex flex-wrap gap-1.5" role="group" aria-label="Forma de pagamento">
        {paymentMethods.map((m) => (
          <button key={m.id} type="button" aria-pressed={method === m.id} onClick={() => setMethod(m.id)}
            className="rounded-full px-3 py-1 text-xs font-semibold"
            style={{ background: method === m.id ? tint(colors.brass, 18) : "transparent", color: method === m.id ? colors.brass : colors.muted, border: `1px solid ${method === m.id ? colors.brass : colors.border}` }}>
            {m.label}
          </button>
        ))}
      </div>
      <div className="mb-3 flex items-start gap-2">
        <div className="min-w-0 flex-1">
          <NumberInput
            kind="amount"
            optional
            checked={valueChecked}
            aria-label="Valor do pagamento"
            placeholder={remaining > 0 ? fieldText(remaining, "amount") : "0"}
            value={valueText}
            onChange={(e) => {
              setValueChecked(false);
              setValueText(e.target.value);
            }}
          />
        </div>
        <Button disabled={remaining <= 0} onClick={add}><Plus size={15} /> Adicionar</Button>
      </div>
      {payments.length > 0 ? (
        <ul className="mb-3 flex flex-col gap-1" aria-label="Pagamentos">
          {payments.map((p, i) => (
            <li key={i} className="flex items-center justify-between gap-2 text-sm">
              <span style={{ color: colors.cream }}>{methodLabel(p.method)}</span>
              <span className="flex items-center gap-2">
                <span style={{ color: colors.cream }}>{formatCurrency(p.value)}</span>
                <button type="button" title="Remover pagamento" aria-label="Remover pagamento" style={{ color: colors.red }}
                  onClick={() => setPayments(payments.filter((_, j) => j !== i))}><Trash2 size={14} /></button>
              </span>
            </li>
          ))}
        </ul>
      ) : null}
      <div className="flex justify-between border-t pt-2 font-bold" style={{ borderColor: colors.border, color: colors.cream }}>
        <span>Total</span>
        <span style={{ color: colors.brass }}>{formatCurrency(total)}</span>
      </div>
    </Modal>
  );
}
