// Writing off units of a product, with a reason.
import { TriangleAlert } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import { formatCurrency, formatQuantity, readNumber } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { productLabel, unitOf } from "../../domain/stockTexts";
import { usePendingAction } from "../../ui/usePendingAction";
import { NumberInput } from "../../ui/NumberInput";

export const lossReasons = ["Vencimento", "Avaria", "Quebra", "Uso interno", "Outro"] as const;

const STOCK_TOLERANCE = 1e-9;

export interface LossModalProps {
  products: readonly Product[];
  onSave: (loss: { productId: string; qty: number; reason: string }) => unknown;
  onClose: () => void;
}

export function LossModal({ products, onSave, onClose }: LossModalProps) {
  const formId = useId();
  const [productId, setProductId] = useState(products[0]?.id ?? "");
  const [qtyText, setQtyText] = useState("1");
  const [reason, setReason] = useState<string>(lossReasons[0]);
  const [pending, run] = usePendingAction();
  const product = products.find((p) => p.id === productId) ?? null;
  const qty = readNumber(qtyText, "quantity") ?? NaN;
  const stock = Number(product?.qty) || 0;
  const valid = product !== null && qty > 0 && qty <= stock + STOCK_TOLERANCE;

  const submit = () => {
    if (!valid || !product) return;
    run(() => onSave({ productId: product.id, qty, reason }));
  };

  return (
    <Modal
      title="Registrar perda"
      subtitle="Baixa o estoque e registra o custo no relatório."
      icon={TriangleAlert}
      iconColor={colors.red}
      onClose={onClose}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} variant="danger" disabled={!valid || pending}>Confirmar perda</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <Field label="Produto">
          <Select value={productId} onChange={(e) => setProductId(e.target.value)}>
            {products.map((p) => (
              <option key={p.id} value={p.id}>{`${productLabel(p)} · ${formatQuantity(p.qty)} ${unitOf(p)}`}</option>
            ))}
          </Select>
        </Field>
        <Field label="Quantidade">
          <NumberInput kind="quantity" value={qtyText} onChange={(e) => setQtyText(e.target.value)} />
        </Field>
        <Field label="Motivo">
          <Select value={reason} onChange={(e) => setReason(e.target.value)}>
            {lossReasons.map((r) => (
              <option key={r} value={r}>{r}</option>
            ))}
          </Select>
        </Field>
        <div className="rounded-xl px-3 py-2" style={{ background: colors.panel2, color: colors.cream, fontSize: 13 }}>
          {"Custo registrado: "}
          <strong>{formatCurrency((Number(product?.cost) || 0) * (qty > 0 ? qty : 0))}</strong>
        </div>
      </form>
    </Modal>
  );
}
