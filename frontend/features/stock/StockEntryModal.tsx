// Receiving one product, in units or in one of its packs, with an optional expiry.
import { PackagePlus } from "lucide-react";
import { useId, useState } from "react";
import { colors } from "../../ui/colors";
import { fieldText, formatCurrency, formatQuantity, readNumber } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { Select } from "../../ui/Select";
import { productLabel } from "../../domain/stockTexts";
import { usePendingAction } from "../../ui/usePendingAction";
import { NumberInput } from "../../ui/NumberInput";

export interface StockEntry {
  productId: string;
  qty: number;
  presentationId: string | null;
  presentationName: string | null;
  unitsPerPresentation: number;
  expiryDate: string | null;
}

export interface StockEntryModalProps {
  product: Product | { product: Product; suggestedQty?: number; suggestedQuantity?: number };
  onSave: (entry: StockEntry) => unknown;
  onClose: () => void;
}

function unpack(given: StockEntryModalProps["product"]): { product: Product; suggested: number } {
  if ("product" in given && given.product && typeof given.product === "object") {
    return { product: given.product, suggested: Number(given.suggestedQty ?? given.suggestedQuantity) || 0 };
  }
  return { product: given as Product, suggested: 0 };
}

export function StockEntryModal(props: StockEntryModalProps) {
  const { product, suggested } = unpack(props.product);
  const packs = (product.packages ?? []).filter((p) => p.active);
  const formId = useId();
  const [packId, setPackId] = useState("");
  const [qtyText, setQtyText] = useState(fieldText(suggested > 0 ? suggested : 1, "quantity"));
  const [expiry, setExpiry] = useState(product.expiryDate ?? "");
  const [pending, run] = usePendingAction();
  const pack = packs.find((p) => p.id === packId) ?? null;
  const qty = readNumber(qtyText, "quantity") ?? NaN;
  const units = (qty > 0 ? qty : 0) * (pack?.unitsPerPresentation || 1);
  const valid = qty > 0;

  const submit = () => {
    if (!valid) return;
    run(() =>
      props.onSave({
        productId: product.id,
        qty,
        presentationId: pack?.id ?? null,
        presentationName: pack?.name ?? null,
        unitsPerPresentation: pack?.unitsPerPresentation || 1,
        expiryDate: expiry || null,
      }),
    );
  };

  return (
    <Modal
      title={`Entrada · ${productLabel(product)}`}
      icon={PackagePlus}
      onClose={props.onClose}
      footer={
        <>
          <Button variant="ghost" onClick={props.onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={!valid || pending}>Confirmar entrada</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <Field label="Formato da entrada">
          <Select value={packId} onChange={(e) => setPackId(e.target.value)}>
            <option value="">Unidades físicas</option>
            {packs.map((p) => (
              <option key={p.id} value={p.id}>{`${p.name} · ${p.unitsPerPresentation} un`}</option>
            ))}
          </Select>
        </Field>
        <Field label="Quantidade recebida">
          <NumberInput kind="quantity" value={qtyText} onChange={(e) => setQtyText(e.target.value)} autoFocus />
        </Field>
        <Field label="Validade desta reposição (opcional)">
          <Input type="date" value={expiry} onChange={(e) => setExpiry(e.target.value)} />
        </Field>
        <p style={{ fontSize: 12, color: colors.mutedSoft, marginTop: -4, marginBottom: 12 }}>
          Quando informada, esta passa a ser a validade exibida para o produto.
        </p>
        <div data-testid="entry-summary" className="rounded-xl px-3 py-2" style={{ background: colors.panel2, color: colors.cream, fontSize: 13 }}>
          {`${formatQuantity(units)} unidades físicas · custo da reposição `}
          <strong>{formatCurrency((Number(product.cost) || 0) * units)}</strong>
        </div>
      </form>
    </Modal>
  );
}
