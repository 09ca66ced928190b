// Builds or edits a quote: items capped by stock, the customer or a prospect, notes and validity.
import { FileText, Plus, ShoppingBasket, Trash2 } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../../ui/colors";
import { fieldText, formatCurrency, readNumber, readNumberOrZero } from "../../../domain/money";
import type { Customer, Product, Quote } from "../../../domain/records";
import { Button } from "../../../ui/Button";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { Modal } from "../../../ui/Modal";
import { ProductPicker } from "../../../ui/ProductPicker";
import { Select } from "../../../ui/Select";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { addToDraft, availableToAdd, type DraftItem } from "./quoteDraft";
import { validityDaysLeft } from "./quoteFigures";
import { NumberInput } from "../../../ui/NumberInput";

export interface QuoteFormModalProps {
  products?: readonly Product[];
  customers?: readonly Customer[];
  onClose: () => void;
  onSave: (items: DraftItem[], customerId: string | null, notes: string | null, prospectName: string | null, prospectPhone: string | null, validityDays: string) => unknown;
  duplicateFrom?: Quote | null;
  isEditing?: boolean;
}

const noList: never[] = [];
const orNull = (text: string) => text.trim() || null;

export function QuoteFormModal({ products = noList, customers = noList, onClose, onSave, duplicateFrom = null, isEditing = false }: QuoteFormModalProps) {
  const source = duplicateFrom;
  const [items, setItems] = useState<DraftItem[]>(() => (source?.items ?? []).map((i) => ({ productId: i.productId, qty: i.qty })));
  const [customerId, setCustomerId] = useState(source?.customerId ?? "");
  const [prospectName, setProspectName] = useState(source?.prospectName ?? "");
  const [prospectPhone, setProspectPhone] = useState(source?.prospectPhone ?? "");
  const [notes, setNotes] = useState(source?.notes ?? "");
  const [validity, setValidity] = useState(() => fieldText(isEditing && source?.expiryDate ? validityDaysLeft(source.expiryDate, Date.now()) : 7, "whole"));
  const [productId, setProductId] = useState("");
  const [qtyText, setQtyText] = useState("1");
  const [saving, setSaving] = useState(false);

  const productById = useMemo(() => new Map(products.map((p) => [p.id, p])), [products]);
  const chosen = productById.get(productId);
  const available = availableToAdd(chosen, items);
  const qty = readNumber(qtyText, "quantity") ?? 0;
  const validityDays = readNumberOrZero(validity, "whole");
  const canAdd = Boolean(chosen) && qty > 0 && qty <= available;
  const listed = items.filter((i) => productById.has(i.productId));
  const total = listed.reduce((s, i) => s + (productById.get(i.productId)!.price || 0) * i.qty, 0);

  const add = () => {
    if (!chosen || !canAdd) return;
    setItems(addToDraft(items, chosen, qty));
    setProductId("");
    setQtyText("1");
  };
  const save = async () => {
    if (items.length === 0 || saving || validityDays === null) return;
    setSaving(true);
    try {
      await onSave(items, customerId || null, orNull(notes), orNull(prospectName), orNull(prospectPhone), String(validityDays));
    } finally {
      setSaving(false);
    }
  };

  const title = isEditing ? "Editar orçamento" : source ? "Duplicar orçamento" : "Novo orçamento";
  const n = listed.length;
  return (
    <Modal fullPage wide title={title} icon={FileText} onClose={onClose}
      subtitle={isEditing ? "Altere os itens ou dados e salve as mudanças" : "Monte o carrinho e gere um orçamento pra enviar ao cliente"}
      footer={
        <div className="flex w-full flex-wrap items-center justify-between gap-3">
          <div>
            <div className="text-[10px] font-bold tracking-widest" style={{ color: colors.mutedSoft }}>VALOR DO ORÇAMENTO</div>
            <div className="text-xs" style={{ color: colors.muted }}>{`${n} ${n === 1 ? "item selecionado" : "itens selecionados"}`}</div>
            <div className="text-2xl font-bold" style={{ color: colors.brass }} data-quote-total>{formatCurrency(total)}</div>
          </div>
          <div className="flex gap-2">
            <Button variant="ghost" onClick={onClose}>Cancelar</Button>
            <Button disabled={items.length === 0 || saving || validityDays === null} onClick={save}>{isEditing ? "Salvar alterações" : "Salvar orçamento"}</Button>
          </div>
        </div>
      }>
      <div className="grid gap-4 lg:grid-cols-[3fr_2fr]">
        <div className="flex flex-col gap-3">
          <div className="grid items-end gap-2" style={{ gridTemplateColumns: "1fr 8rem auto" }}>
            <Field label="Produto" className="!mb-0">
              <ProductPicker products={products} value={productId} onChange={(id) => { setProductId(id); setQtyText("1"); }} />
            </Field>
            <Field label="Quantidade" className="!mb-0">
              <NumberInput kind="quantity" value={qtyText} onChange={(e) => setQtyText(e.target.value)} />
            </Field>
            <Button disabled={!canAdd} onClick={add}><Plus size={15} /> Adicionar</Button>
          </div>
          {listed.length === 0 ? (
            <div className="flex flex-col items-center gap-2 rounded-2xl px-4 py-10 text-center" style={{ border: `1px dashed ${colors.border}` }}>
              <ShoppingBasket size={32} style={{ color: colors.mutedSoft }} />
              <div className="font-semibold" style={{ color: colors.cream }}>Seu orçamento começa aqui</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>Busque um produto acima, escolha a quantidade e clique em Adicionar.</div>
              <div className="text-[10px] font-bold tracking-widest" style={{ color: colors.mutedSoft }}>0 ITENS</div>
            </div>
          ) : (
            <ul className="flex flex-col gap-2" aria-label="Itens do orçamento">
              {listed.map((item) => {
                const p = productById.get(item.productId)!;
                return (
                  <li key={item.productId} className="flex items-center gap-3 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{productLabel(p)}</div>
                      <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${item.qty} ${p.unit || "un"} × ${formatCurrency(p.price)}`}</div>
                    </div>
                    <span className="font-semibold" style={{ color: colors.cream }}>{formatCurrency(p.price * item.qty)}</span>
                    <button type="button" title="Remover item" aria-label="Remover item" style={{ color: colors.red }}
                      onClick={() => setItems(items.filter((i) => i.productId !== item.productId))}><Trash2 size={15} /></button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
        <div>
          {customers.length > 0 ? (
            <Field label="Cliente já cadastrado (opcional)">
              <Select value={customerId} onChange={(e) => setCustomerId(e.target.value)}>
                <option value="">Sem cliente cadastrado</option>
                {customers.map((c) => <option key={c.id} value={c.id}>{c.name}</option>)}
              </Select>
            </Field>
          ) : null}
          {!customerId ? (
            <>
              <Field label="Nome do futuro cliente (opcional)">
                <Input placeholder="Quem está pedindo o orçamento" value={prospectName} onChange={(e) => setProspectName(e.target.value)} />
              </Field>
              <Field label="Telefone (opcional)">
                <Input placeholder="WhatsApp" value={prospectPhone} onChange={(e) => setProspectPhone(e.target.value)} />
              </Field>
            </>
          ) : null}
          <Field label="Observações (opcional)">
            <textarea className="w-full rounded-lg px-3 py-2 text-sm" rows={3} style={{ background: colors.panel2, color: colors.cream, border: `1px solid ${colors.border}` }}
              placeholder="Ex: entregar até sexta, aceita substituir por similar..." value={notes} onChange={(e) => setNotes(e.target.value)} />
          </Field>
          <Field label="Válido por (dias)">
            <NumberInput kind="whole" optional value={validity} onChange={(e) => setValidity(e.target.value)} />
          </Field>
        </div>
      </div>
    </Modal>
  );
}
