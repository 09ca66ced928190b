// Receiving several products at once, with a supplier and an expiry per
// product. The table is drawn a window at a time; what is typed lives here,
// so a row scrolled away and back shows it again. Each row redraws only when
// its own input changes.
import { PackageCheck } from "lucide-react";
import { memo, useCallback, useId, useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { formatCurrency, formatQuantity, readNumber } from "../../domain/money";
import type { Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Field } from "../../ui/Field";
import { Input } from "../../ui/Input";
import { Modal } from "../../ui/Modal";
import { plural, productLabel, unitOf } from "../../domain/stockTexts";
import { usePendingAction } from "../../ui/usePendingAction";
import { NumberInput } from "../../ui/NumberInput";
import { bodyRow, headerRow, VirtualTable, type MeasureRow } from "../../ui/VirtualTable";

export interface BatchEntryRow {
  productId: string;
  qty: number;
  expiryDate: string | null;
}

export interface BatchEntryModalProps {
  products: readonly Product[];
  onSave: (rows: BatchEntryRow[], supplier: string) => unknown;
  onClose: () => void;
}

/** A typed quantity as a whole number from 0. */
const wholeQty = (text: string | undefined) => {
  const n = Math.floor(readNumber(text, "quantity") ?? 0);
  return n > 0 ? n : 0;
};

interface RowProps {
  product: Product;
  index: number;
  measure: MeasureRow;
  qty: string;
  expiry: string;
  onQty: (id: string, text: string) => void;
  onExpiry: (id: string, day: string) => void;
}

const Row = memo(function Row({ product, index, measure, qty, expiry, onQty, onExpiry }: RowProps) {
  return (
    <tr ref={measure} {...bodyRow(index)} data-product-id={product.id} style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
      <td className="px-3 py-2" style={{ color: colors.cream }}>{productLabel(product)}</td>
      <td className="px-3 py-2" style={{ color: colors.mutedSoft }}>{`${formatQuantity(product.qty)} ${unitOf(product)}`}</td>
      <td className="px-3 py-2" style={{ width: 120 }}>
        <NumberInput kind="whole" optional placeholder="0" aria-label="Quantidade" value={qty} onChange={(e) => onQty(product.id, e.target.value)} />
      </td>
      <td className="px-3 py-2" style={{ width: 170 }}>
        <Input type="date" aria-label="Validade" value={expiry} onChange={(e) => onExpiry(product.id, e.target.value)} />
      </td>
    </tr>
  );
});

const productKey = (p: Product) => p.id;

export function BatchEntryModal({ products, onSave, onClose }: BatchEntryModalProps) {
  const formId = useId();
  const [supplier, setSupplier] = useState("");
  const [qtys, setQtys] = useState<Readonly<Record<string, string>>>({});
  const [expiries, setExpiries] = useState<Readonly<Record<string, string>>>({});
  const [pending, run] = usePendingAction();
  const onQty = useCallback((id: string, text: string) => setQtys((q) => ({ ...q, [id]: text })), []);
  const onExpiry = useCallback((id: string, day: string) => setExpiries((e) => ({ ...e, [id]: day })), []);

  const entries = useMemo(
    () =>
      products.flatMap((p) => {
        const qty = wholeQty(qtys[p.id]);
        return qty > 0 ? [{ product: p, qty, expiryDate: (expiries[p.id] ?? p.expiryDate ?? "") || null }] : [];
      }),
    [products, qtys, expiries],
  );
  const cost = entries.reduce((sum, e) => sum + e.qty * (Number(e.product.cost) || 0), 0);

  const submit = () => {
    if (entries.length === 0) return;
    run(() => onSave(entries.map((e) => ({ productId: e.product.id, qty: e.qty, expiryDate: e.expiryDate })), supplier.trim()));
  };

  return (
    <Modal
      fullPage
      title="Entrada em lote"
      subtitle="Receba vários produtos de uma vez e registre a validade de cada item."
      icon={PackageCheck}
      onClose={onClose}
      footer={
        <>
          <span className="mr-auto text-sm" style={{ color: colors.mutedSoft }}>
            {`${entries.length} produto${plural(entries.length)} com entrada · custo estimado ${formatCurrency(cost)}`}
          </span>
          <Button variant="ghost" onClick={onClose}>Cancelar</Button>
          <Button type="submit" form={formId} disabled={entries.length === 0 || pending}>Confirmar entradas</Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => { e.preventDefault(); submit(); }}>
        <Field label="Fornecedor do recebimento (opcional)">
          <Input value={supplier} placeholder="Ex.: Distribuidora X" onChange={(e) => setSupplier(e.target.value)} />
        </Field>
        <VirtualTable
          className="w-full text-sm"
          items={products}
          itemKey={productKey}
          estimateSize={53}
          columns={4}
          head={
            <thead>
              <tr {...headerRow} style={{ color: colors.mutedSoft, textAlign: "left" }}>
                <th className="px-3 py-2">Produto</th>
                <th className="px-3 py-2">Estoque atual</th>
                <th className="px-3 py-2">Quantidade</th>
                <th className="px-3 py-2">Validade</th>
              </tr>
            </thead>
          }
          renderRow={(p, index, measure) => (
            <Row key={p.id} product={p} index={index} measure={measure} qty={qtys[p.id] ?? ""} expiry={expiries[p.id] ?? p.expiryDate ?? ""} onQty={onQty} onExpiry={onExpiry} />
          )}
        />
      </form>
    </Modal>
  );
}
